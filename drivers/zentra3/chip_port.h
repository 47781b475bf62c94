#pragma once
// The camera layer's access to the bridge chip over the default pipe.
#include <cstdint>

#include "kernel/status.h"

namespace zentrax {

class ChipPort {
 public:
  virtual ~ChipPort() = default;
  // Vendor request 0x0D after the 4 ms pause that every register read takes.
  virtual kernel::NTSTATUS ReadRegister(std::uint8_t reg, std::uint8_t& value) = 0;
  // The same read without the pause (the register read of camera-control id 1289).
  virtual kernel::NTSTATUS ReadRegisterNow(std::uint8_t reg, std::uint8_t& value) = 0;
  // Vendor request 0x0E.
  virtual kernel::NTSTATUS WriteRegister(std::uint8_t reg, std::uint8_t value) = 0;
  // Vendor request 0x03: two bytes, value 0, index 0x0E.
  virtual kernel::NTSTATUS CustomRead(std::uint16_t& word) = 0;
};

}  // namespace zentrax
