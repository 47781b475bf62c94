#pragma once
// The registry as the camera layer sees it: the keys of the Zentra3 family and typed values,
// on the kernel layer's current registry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/status.h"

namespace zentrax {

enum class SettingsKey {
  Root,            // SYSTEM\Corvane\Zentra3
  Capture,         // ...\Capture
  CurrentSetting,  // ...\CurrentSetting
  DefaultSetting,  // ...\DefaultSetting\<sensor code>
};

// The absolute path of a key; `sensorCode` chooses the DefaultSetting subkey (codes outside
// 0..29 have none: the path is empty) and is ignored for the other keys.
std::u16string SettingsKeyPath(SettingsKey key, int sensorCode);

class SettingsStore {
 public:
  std::optional<std::uint32_t> ReadDword(SettingsKey key, int sensorCode, std::u16string_view name);
  kernel::NTSTATUS WriteDword(SettingsKey key, int sensorCode, std::u16string_view name, std::uint32_t value);
  std::optional<std::u16string> ReadString(SettingsKey key, int sensorCode, std::u16string_view name);
  kernel::NTSTATUS WriteString(SettingsKey key, int sensorCode, std::u16string_view name,
                               std::u16string_view value);
  // A number as decimal text ("-12"), the form the pan offsets are kept in.
  kernel::NTSTATUS WriteDecimal(SettingsKey key, int sensorCode, std::u16string_view name, std::int32_t value);
  bool KeyExists(SettingsKey key, int sensorCode);
  // "\DosDevices\<WorkingFolder>\Resource\<fileName>", with the WorkingFolder of Capture ("C:\"
  // when missing). The file layer refuses a folder that makes no valid path.
  std::u16string ResourceFilePath(std::u16string_view fileName);

  // A missing DWORD counts as 0.
  std::uint32_t DwordOrZero(SettingsKey key, int sensorCode, std::u16string_view name) {
    return ReadDword(key, sensorCode, name).value_or(0);
  }
};

}  // namespace zentrax
