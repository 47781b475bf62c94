// The instances of a camera's USB keys: deleted with their three subkeys, or, for a camera
// plugged in while it installs, kept without their friendly name.
#include "devicetools/installer/UsbPurge.h"

#include <cwchar>
#include <optional>
#include <string>

#include "devicetools/installer/KeyAccess.h"

namespace setuvia {
namespace {

constexpr const wchar_t* kInstanceSubkeys[] = {L"Control", L"Device Parameters", L"LogConf"};

// Deletes the instance's three subkeys and then the instance; false when the instance stays.
bool DeleteInstance(HKEY key, const std::wstring& instance) {
  GrantAdministrators(key, instance.c_str());
  for (const wchar_t* subkey : kInstanceSubkeys) {
    const std::wstring path = instance + L"\\" + subkey;
    GrantAdministrators(key, path.c_str());
    RegDeleteKeyW(key, path.c_str());
  }
  return RegDeleteKeyW(key, instance.c_str()) == ERROR_SUCCESS;
}

enum class Presence { Present, Absent, Unknown };

// Drops the instance's FriendlyName and tells whether the camera is present (its Control
// subkey exists). An instance that cannot be looked at counts as unknown.
Presence ClearFriendlyName(HKEY key, const std::wstring& instance) {
  GrantAdministrators(key, instance.c_str());
  HKEY opened = nullptr;
  if (RegOpenKeyExW(key, instance.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS,
                    &opened) != ERROR_SUCCESS) {
    return Presence::Unknown;
  }
  RegDeleteValueW(opened, L"FriendlyName");
  HKEY control = nullptr;
  const LONG result = RegOpenKeyExW(opened, L"Control", 0, KEY_QUERY_VALUE, &control);
  if (result == ERROR_SUCCESS) RegCloseKey(control);
  RegCloseKey(opened);
  if (result == ERROR_FILE_NOT_FOUND) return Presence::Absent;
  return result == ERROR_SUCCESS ? Presence::Present : Presence::Unknown;
}

// Whether the instance was installed for a driver other than the class driver and is marked
// for installing again: "ConfigFlags" not 0 and "Service" not "usbvideo". An instance that cannot
// be looked at is not known to be stale and stays.
bool StaleDriver(HKEY key, const std::wstring& instance) {
  GrantAdministrators(key, instance.c_str());
  HKEY opened = nullptr;
  if (RegOpenKeyExW(key, instance.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
  DWORD flags = 0, size = sizeof flags;
  const bool marked = RegGetValueW(opened, nullptr, L"ConfigFlags", RRF_RT_REG_DWORD, nullptr, &flags, &size) ==
                          ERROR_SUCCESS &&
                      flags != 0;
  LONG error = ERROR_SUCCESS;
  const std::optional<std::wstring> service = ReadRegistryText(opened, nullptr, L"Service", &error);
  RegCloseKey(opened);
  // A service name that cannot be read whole is not known to be another driver's.
  if (!service && error != ERROR_FILE_NOT_FOUND) return false;
  return marked && !(service && _wcsicmp(service->c_str(), L"usbvideo") == 0);
}

void WalkInstances(HKEY key, PurgeMode mode) {
  DWORD index = 0;
  for (int step = 0; step < kPurgeStepsPerKey; ++step) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
    const std::wstring instance(name, length);
    if (mode == PurgeMode::KeepPresent && ClearFriendlyName(key, instance) != Presence::Absent) {
      ++index;  // a present camera, or one that cannot be told apart from one
      continue;
    }
    if (mode == PurgeMode::StaleDrivers && !StaleDriver(key, instance)) {
      ++index;
      continue;
    }
    if (DeleteInstance(key, instance)) {
      index = 0;
    } else {
      ++index;  // it stays; the walk goes on with the next
    }
  }
}

}  // namespace

void PurgeUsbKeys(const InstallerPlaces& places, std::span<const UsbKeyName> keys, PurgeMode mode) {
  GrantAdministrators(places.machine, kUsbEnumKey);
  HKEY usb = nullptr;
  if (RegOpenKeyExW(places.machine, kUsbEnumKey, 0, KEY_ALL_ACCESS, &usb) != ERROR_SUCCESS) return;
  for (const UsbKeyName& entry : keys) {
    if (wcsnlen(entry, kUsbKeyNameRoom) >= kUsbKeyNameRoom) continue;
    HKEY key = nullptr;
    if (RegOpenKeyExW(usb, entry, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) continue;
    RegCloseKey(key);
    GrantAdministrators(usb, entry);
    if (RegOpenKeyExW(usb, entry, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
    WalkInstances(key, mode);
    RegCloseKey(key);
    if (mode != PurgeMode::StaleDrivers) RegDeleteKeyW(usb, entry);
  }
  RegCloseKey(usb);
}

}  // namespace setuvia
