// The probe, the installer's run and the stale-instance purge of the driver repair.
#include "devicetools/monitor/DriverRepair.h"

#include <setupapi.h>

#include <cstdint>
#include <cwchar>
#include <vector>

#include "devicetools/installer/UsbPurge.h"

namespace plugwatch {
namespace {

// Tells whether a plugged-in camera's video interface opens, and reinstalls the driver package on
// request. The probe walks the present capture interfaces and puts each path through the prefix
// test against the key table, then through the opening callback. The reinstall runs the installer
// through its own callback and purges instances from that same table, so a change to the table
// affects both halves. Neither keeps state between calls, and the decision to repair lies with the
// caller.
constexpr std::size_t kVideoInterfaceKeys = 18;
// The device path table's entries are compared on their first 30 characters.
constexpr std::size_t kComparedPathChars = 30;
constexpr GUID kCaptureCategory = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
// A device path longer than this is no camera's.
constexpr DWORD kMaxDetailBytes = 4096;

}  // namespace

std::span<const setuvia::UsbKeyName> RepairUsbInstances() {
  return setuvia::kZentra5Installer.usbKeys.first(kVideoInterfaceKeys);
}

bool IsSupportedCameraPath(const std::wstring& path) {
  if (path.size() < kComparedPathChars) return false;
  for (const setuvia::UsbKeyName& key : RepairUsbInstances()) {
    const std::wstring start = L"\\\\?\\usb#" + std::wstring(key, wcsnlen(key, setuvia::kUsbKeyNameRoom));
    // The fixed start is 8 characters long, so 22 characters of the key take part; a key shorter
    // than that can never match. Whatever follows the path's 30th character is ignored.
    if (start.size() >= kComparedPathChars && _wcsnicmp(path.c_str(), start.c_str(), kComparedPathChars) == 0) {
      return true;
    }
  }
  return false;
}

bool DevicePathOpens(const std::wstring& path) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    HANDLE device = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (device != INVALID_HANDLE_VALUE) {
      CloseHandle(device);
      return true;
    }
    // Only a busy device is retried: ten rounds of 20 ms give up after about 200 ms of waiting,
    // while any other error ends the test at once.
    if (GetLastError() != ERROR_PIPE_BUSY) return false;
    Sleep(20);
  }
  return false;
}

bool ProbeCaptureInterface(const std::function<bool(const std::wstring&)>& opens) {
  HDEVINFO set = SetupDiGetClassDevsW(&kCaptureCategory, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  std::vector<std::uint8_t> storage;
  for (DWORD index = 0; !found && SetupDiEnumDeviceInterfaces(set, nullptr, &kCaptureCategory, index, &data); ++index) {
    DWORD needed = 0;
    // This call is expected to fail: it only reports the bytes needed, which vary with the length
    // of the path.
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || needed > kMaxDetailBytes) continue;
    storage.assign(needed, 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // The size of the fixed structure, not of the buffer; the call rejects anything else.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed, nullptr, nullptr)) continue;
    // With DevicePath at offset 4, 164 needed bytes leave room for 80 characters, which bounds the
    // scan for the terminator.
    const std::size_t room = (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    const std::wstring path(detail->DevicePath, wcsnlen(detail->DevicePath, room));
    found = IsSupportedCameraPath(path) && opens(path);
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

bool RunAndWait(const std::wstring& commandLine) {
  // CreateProcessW may write into its command line, so it gets a copy.
  std::wstring mutableLine = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // The exit code is not read: true means the program started and ended, whatever it reported.
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void ReinstallDriver(const setuvia::InstallerPlaces& places, const std::function<bool(const std::wstring&)>& run) {
  const std::optional<std::wstring> programFiles = setuvia::ProgramFilesFolder(places);
  if (!programFiles) return;
  const std::optional<std::wstring> folder = setuvia::DriverPackageFolder(*programFiles, setuvia::kZentra5Installer.name);
  const std::optional<std::wstring> installer = folder ? setuvia::JoinPath(*folder, {L"DPInst.exe"}) : std::nullopt;
  if (!installer || installer->find(L'"') != std::wstring::npos) return;
  // A missing installer leaves the system as it was: no purge either.
  if (!run(L"\"" + *installer + L"\" /f /lm")) return;
  setuvia::PurgeUsbKeys(places, RepairUsbInstances(), setuvia::PurgeMode::StaleDrivers);
}

}  // namespace plugwatch
