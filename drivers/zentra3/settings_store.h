#pragma once
// The registry as the camera layer sees it: the keys of the Zentra3 family and typed values.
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

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // `sensorCode` chooses the DefaultSetting subkey and is ignored for the other keys.
  virtual std::optional<std::uint32_t> ReadDword(SettingsKey key, int sensorCode,
                                                 std::u16string_view name) = 0;
  virtual kernel::NTSTATUS WriteDword(SettingsKey key, int sensorCode, std::u16string_view name,
                                      std::uint32_t value) = 0;
  virtual std::optional<std::u16string> ReadString(SettingsKey key, int sensorCode,
                                                   std::u16string_view name) = 0;
  virtual kernel::NTSTATUS WriteString(SettingsKey key, int sensorCode, std::u16string_view name,
                                       std::u16string_view value) = 0;
  virtual bool KeyExists(SettingsKey key, int sensorCode) = 0;

  // A missing DWORD counts as 0.
  std::uint32_t DwordOrZero(SettingsKey key, int sensorCode, std::u16string_view name) {
    return ReadDword(key, sensorCode, name).value_or(0);
  }
};

}  // namespace zentrax
