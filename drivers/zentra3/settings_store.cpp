/*
 * Turns a key choice, a sensor code and a value name into reads and writes on the current
 * registry. Every access first builds its path with SettingsKeyPath, whose empty result means
 * there is no such key: readers then answer nullopt, writers STATUS_OBJECT_NAME_INVALID, and the
 * registry is not called. No value is cached here, so each call sees what is stored at that
 * moment.
 */
#include "drivers/zentra3/settings_store.h"

#include <string>

#include "drivers/zentra3/control_contract.h"
#include "kernel/registry.h"

namespace zentrax {

using namespace kernel;

std::u16string SettingsKeyPath(SettingsKey key, int sensorCode) {
  switch (key) {
    case SettingsKey::Root: return std::u16string(kRootKeyPath);
    case SettingsKey::Capture: return std::u16string(kCaptureKeyPath);
    case SettingsKey::CurrentSetting: return std::u16string(kCurrentSettingKeyPath);
    case SettingsKey::DefaultSetting: {
      if (sensorCode < 0 || sensorCode >= kSensorCodeKeys) return {};
      std::u16string path(kDefaultSettingKeyPath);
      path += u'\\';
      // No leading zero: code 8 ends the path in "\8", code 29 in "\29". The range check above
      // keeps the code to two digits.
      if (sensorCode >= 10) path += static_cast<char16_t>(u'0' + sensorCode / 10);
      path += static_cast<char16_t>(u'0' + sensorCode % 10);
      return path;
    }
  }
  return {};
}

std::optional<std::uint32_t> SettingsStore::ReadDword(SettingsKey key, int sensorCode, std::u16string_view name) {
  const std::u16string path = SettingsKeyPath(key, sensorCode);
  if (path.empty()) return std::nullopt;
  return ReadRegistryDword(path, name);
}

NTSTATUS SettingsStore::WriteDword(SettingsKey key, int sensorCode, std::u16string_view name, std::uint32_t value) {
  const std::u16string path = SettingsKeyPath(key, sensorCode);
  if (path.empty()) return STATUS_OBJECT_NAME_INVALID;
  return WriteRegistryDword(path, name, value);
}

std::optional<std::u16string> SettingsStore::ReadString(SettingsKey key, int sensorCode, std::u16string_view name) {
  const std::u16string path = SettingsKeyPath(key, sensorCode);
  if (path.empty()) return std::nullopt;
  return ReadRegistryString(path, name);
}

NTSTATUS SettingsStore::WriteString(SettingsKey key, int sensorCode, std::u16string_view name,
                                    std::u16string_view value) {
  const std::u16string path = SettingsKeyPath(key, sensorCode);
  if (path.empty()) return STATUS_OBJECT_NAME_INVALID;
  return WriteRegistryString(path, name, value);
}

NTSTATUS SettingsStore::WriteDecimal(SettingsKey key, int sensorCode, std::u16string_view name, std::int32_t value) {
  const std::string text = std::to_string(value);
  // Digits and the minus sign are ASCII, so copying char by char widens them correctly to UTF-16.
  return WriteString(key, sensorCode, name, std::u16string(text.begin(), text.end()));
}

bool SettingsStore::KeyExists(SettingsKey key, int sensorCode) {
  const std::u16string path = SettingsKeyPath(key, sensorCode);
  return !path.empty() && NT_SUCCESS(CurrentRegistry().KeyExists(path));
}

std::u16string SettingsStore::ResourceFilePath(std::u16string_view fileName) {
  std::u16string folder = ReadString(SettingsKey::Capture, 0, value::WorkingFolder).value_or(std::u16string(kDefaultWorkingFolder));
  // The empty test must come first, as back() on an empty string is undefined. "D:\Cam" and
  // "D:\Cam\" both give "\DosDevices\D:\Cam\Resource\" before the file name.
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  std::u16string path = u"\\DosDevices\\" + folder;
  path += kResourceFolder;
  path += u'\\';
  path += fileName;
  return path;
}

}  // namespace zentrax
