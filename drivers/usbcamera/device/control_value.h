#pragma once
#include <cstdint>

namespace usbcamera {

// A control's answer to a get: the 40-byte structure's value, flags and capabilities.
struct ControlValue {
  std::int32_t value = 0;
  std::uint32_t flags = 0;
  std::uint32_t capabilities = 0;
  bool operator==(const ControlValue&) const = default;
};

}  // namespace usbcamera
