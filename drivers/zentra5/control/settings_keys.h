#pragma once
// The registry as the Zentra5 driver sees it: the family's keys and typed values on the kernel
// layer's current registry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/status.h"

namespace zentra5 {

enum class Key { Root, Capture, CurrentSetting, DefaultSetting };

std::u16string_view KeyPath(Key key);

class Settings {
 public:
  std::optional<std::uint32_t> ReadDword(Key key, std::u16string_view name);
  std::uint32_t DwordOr(Key key, std::u16string_view name, std::uint32_t missing) {
    return ReadDword(key, name).value_or(missing);
  }
  kernel::NTSTATUS WriteDword(Key key, std::u16string_view name, std::uint32_t value);
  std::optional<std::u16string> ReadString(Key key, std::u16string_view name);
  // A number as decimal text ("-12"), the form the pan offsets are kept in.
  kernel::NTSTATUS WriteDecimal(Key key, std::u16string_view name, std::int32_t value);
  bool KeyExists(Key key);
  // "\DosDevices\<WorkingFolder>\<folder>\<fileName>", with the WorkingFolder of Capture ("C:\"
  // when missing).
  std::u16string WorkingFilePath(std::u16string_view folder, std::u16string_view fileName);
};

}  // namespace zentra5
