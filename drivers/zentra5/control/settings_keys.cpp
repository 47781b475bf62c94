/*
 * Turns the driver's key names into registry paths and reads or writes typed values below them.
 * Each access resolves its path through KeyPath and goes to the registry at once; nothing is
 * cached, so a later read sees what was written. File paths are built from the working folder
 * stored under the Capture key.
 */
#include "drivers/zentra5/control/settings_keys.h"

#include "drivers/zentra5/control/zentra5_contract.h"
#include "kernel/registry.h"

namespace zentra5 {

using namespace kernel;

std::u16string_view KeyPath(Key key) {
  switch (key) {
    case Key::Root: return kRootKeyPath;
    case Key::Capture: return kCaptureKeyPath;
    case Key::CurrentSetting: return kCurrentSettingKeyPath;
    case Key::DefaultSetting: return kDefaultSettingKeyPath;
  }
  return kRootKeyPath;
}

std::optional<std::uint32_t> Settings::ReadDword(Key key, std::u16string_view name) {
  return ReadRegistryDword(KeyPath(key), name);
}

NTSTATUS Settings::WriteDword(Key key, std::u16string_view name, std::uint32_t value) {
  return WriteRegistryDword(KeyPath(key), name, value);
}

std::optional<std::u16string> Settings::ReadString(Key key, std::u16string_view name) {
  return ReadRegistryString(KeyPath(key), name);
}

NTSTATUS Settings::WriteDecimal(Key key, std::u16string_view name, std::int32_t value) {
  const std::string text = std::to_string(value);
  // Widening character by character is enough here, because the text holds only ASCII digits and a
  // minus sign.
  return WriteRegistryString(KeyPath(key), name, std::u16string(text.begin(), text.end()));
}

bool Settings::KeyExists(Key key) { return NT_SUCCESS(CurrentRegistry().KeyExists(KeyPath(key))); }

std::u16string Settings::WorkingFilePath(std::u16string_view folder, std::u16string_view fileName) {
  std::u16string path = ReadString(Key::Capture, value::WorkingFolder).value_or(std::u16string(kDefaultWorkingFolder));
  // A stored folder may end in a backslash or not: "D:\Pics" and "D:\Pics\" give the same path.
  if (path.empty() || path.back() != u'\\') path += u'\\';
  path = u"\\DosDevices\\" + path;
  path += folder;
  path += u'\\';
  path += fileName;
  return path;
}

}  // namespace zentra5
