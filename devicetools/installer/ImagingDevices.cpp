// Device entries of the imaging class that carry the camera's name.
#include <windows.h>
#include <setupapi.h>

#include "devicetools/installer/ImagingDevices.h"

#include <vector>

namespace setuvia {

const GUID kImagingDeviceClass = {0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};

namespace {

// The device's description, read with its length; nothing when it has none.
std::wstring DeviceDescription(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  DWORD type = 0;
  DWORD bytes = 0;
  SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_DEVICEDESC, &type, nullptr, 0, &bytes);
  if (bytes == 0 || bytes > 64 * 1024) return {};
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_DEVICEDESC, &type,
                                         reinterpret_cast<BYTE*>(text.data()), bytes, nullptr) ||
      type != REG_SZ) {
    return {};
  }
  return std::wstring(text.data());
}

}  // namespace

void RemoveImagingDevices(const std::wstring& deviceName) {
  if (deviceName.empty()) return;
  HDEVINFO devices = SetupDiGetClassDevsW(&kImagingDeviceClass, nullptr, nullptr, 0);
  if (devices == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  // Whether a removed device leaves the set or stays in it without its keys (and so without
  // a description), the walk starts again after each removal; the bound stops a removal that
  // does not take.
  DWORD index = 0;
  for (int step = 0; step < 4096 && SetupDiEnumDeviceInfo(devices, index, &device); ++step) {
    if (DeviceDescription(devices, device) == deviceName) {
      SetupDiDeleteDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_BOTH);
      if (SetupDiRemoveDevice(devices, &device)) {
        index = 0;
        continue;
      }
    }
    ++index;
  }
  SetupDiDestroyDeviceInfoList(devices);
}

}  // namespace setuvia
