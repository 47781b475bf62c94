#pragma once
// What the Zentra5 driver offers the device programs beyond the control surface it shares with
// the Zentrax driver (the property items, sub-commands and value names of
// drivers/zentra3/control_contract.h): its registry keys, its own sub-command and custom
// property set, its defaults and the family's product ids.
#include <cstdint>
#include <string_view>

#include "drivers/zentra3/control_contract.h"
#include "kernel/ks.h"

namespace zentra5 {

// The ids, sub-commands and value names both families share.
using namespace zentrax;

// Sub-command 57: motion detection on (Value > 0) or off.
constexpr std::uint32_t kCamCmdMotionDetect = 57;
// Sub-command 19: the still files' counter starts again at 0.
constexpr std::uint32_t kCamCmdResetFileCounter = 19;

// The custom set, which the driver registers and answers with STATUS_NOT_SUPPORTED.
inline constexpr kernel::ks::Guid PROPSETID_ZENTRA5_CUSTOM = {
    0x93CB78C2, 0xD884, 0x4169, {0x8D, 0xF7, 0x95, 0x50, 0xB9, 0x7A, 0xCA, 0xB3}};

// Keys under HKEY_LOCAL_MACHINE; the family has no per-sensor subkey.
constexpr std::u16string_view kRootKeyPath = u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra5";
constexpr std::u16string_view kCaptureKeyPath = u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra5\\Capture";
constexpr std::u16string_view kCurrentSettingKeyPath = u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra5\\CurrentSetting";
constexpr std::u16string_view kDefaultSettingKeyPath = u"\\Registry\\MACHINE\\SYSTEM\\Corvane\\Zentra5\\DefaultSetting";

namespace value {
using namespace zentrax::value;
// CurrentSetting.
constexpr std::u16string_view MotionDetect = u"MotionDetect";
}  // namespace value

// The defaults table of the ranged controls, read from DefaultSetting at every settings load
// (these when a value is missing).
struct Defaults {
  std::int32_t brightness = 50;
  std::int32_t contrast = 50;
  std::int32_t hue = 50;
  std::int32_t saturation = 50;
  std::int32_t gamma = 50;
  std::int32_t sharpness = 5;
  std::int32_t exposure = 10;
  std::int32_t zoom = 0;
};

// The cameras of the family.
constexpr std::uint16_t kFamilyProductIds[] = {
    0x0501, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 0x0507, 0x0508, 0x0509,
    0x050A, 0x050B, 0x050C, 0x050D, 0x050E, 0x050F, 0x0510, 0x0511, 0x0512,
};
constexpr bool IsFamilyCamera(std::uint16_t vendorId, std::uint16_t productId) {
  if (vendorId != kFamilyVendorId) return false;
  for (std::uint16_t id : kFamilyProductIds) {
    if (id == productId) return true;
  }
  return false;
}

}  // namespace zentra5
