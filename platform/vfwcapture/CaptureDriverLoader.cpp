/*
 * Opens the installed capture driver in three steps: the DLL's name is read from the registry, the
 * DLL is loaded, and its export is called to open a device. A step that fails leaves the caller a
 * null module, a null driver and a sentence saying why, with the DLL freed again if it was loaded.
 */
#include "platform/vfwcapture/CaptureDriverLoader.h"

namespace vfwcapture {
namespace {

constexpr wchar_t kDrivers32[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32";
constexpr wchar_t kDriverValue[] = L"msvideo";

bool ReadDriverName(std::wstring& name) {
  wchar_t buffer[MAX_PATH] = {};
  DWORD bytes = sizeof(buffer);
  // RRF_RT_REG_SZ: the value is terminated on return, or the call fails when it does not fit.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kDrivers32, kDriverValue, RRF_RT_REG_SZ, nullptr, buffer,
                   &bytes) != ERROR_SUCCESS)
    return false;
  name = buffer;
  return !name.empty();
}

}  // namespace

HMODULE LoadCaptureDriver(ICaptureDriver*& driver, std::wstring& problem) {
  driver = nullptr;
  std::wstring name;
  if (!ReadDriverName(name)) {
    problem = L"No capture driver is installed.";
    return nullptr;
  }
  HMODULE module = LoadLibraryW(name.c_str());
  if (!module) {
    problem = L"The capture driver " + name + L" cannot be loaded.";
    return nullptr;
  }
  const auto open = reinterpret_cast<OpenCaptureDriverFn>(
      reinterpret_cast<void*>(GetProcAddress(module, kOpenCaptureDriverExport)));
  if (!open) {
    FreeLibrary(module);
    problem = L"The capture driver " + name + L" is not a capture driver.";
    return nullptr;
  }
  // From here the module must stay loaded as long as the driver lives, since the driver's code is
  // inside it.
  driver = open();
  if (!driver) {
    FreeLibrary(module);
    problem = L"The capture driver " + name + L" finds no device.";
    return nullptr;
  }
  return module;
}

}  // namespace vfwcapture
