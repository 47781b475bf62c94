#pragma once
// The camera's bridge chip as its extension unit reaches it: 256 chip registers, the sensor's
// registers behind the chip, the 50-byte parameter block and the two buttons.
#include <array>
#include <cstdint>

#include "sim/zentra3/buttons.h"

namespace sim::zentra5 {

class Chip {
 public:
  static constexpr std::size_t kParameterBlockSize = 50;
  // Register 0: LED state (bits 0..1) and motion detection (bit 3).
  static constexpr std::uint8_t kControlRegister = 0;
  static constexpr std::uint8_t kMotionBit = 0x08;
  static constexpr std::uint8_t kLedBits = 0x03;
  // Register 1: bit 7 the snapshot button, bit 6 the zoom button, 0 while pressed.
  static constexpr std::uint8_t kButtonRegister = 1;

  Chip();

  // A read by the host: register 1 shows the buttons of that moment (one read of their script)
  // over the bits last written.
  std::uint8_t Read(std::uint8_t reg);
  void Write(std::uint8_t reg, std::uint8_t value) { registers_[reg] = value; }
  // The value last written (or the power-on value), without a button read.
  std::uint8_t Peek(std::uint8_t reg) const { return registers_[reg]; }

  bool MotionDetection() const { return (registers_[kControlRegister] & kMotionBit) != 0; }
  int LedState() const { return registers_[kControlRegister] & kLedBits; }

  std::uint8_t Sensor(std::uint8_t reg) const { return sensor_[reg]; }
  void WriteSensor(std::uint8_t reg, std::uint8_t value) { sensor_[reg] = value; }

  std::array<std::uint8_t, kParameterBlockSize>& ParameterBlock() { return block_; }
  sim::zentra3::Buttons& Buttons() { return buttons_; }

 private:
  std::array<std::uint8_t, 256> registers_{};
  std::array<std::uint8_t, 256> sensor_{};
  std::array<std::uint8_t, kParameterBlockSize> block_{};
  sim::zentra3::Buttons buttons_;
};

}  // namespace sim::zentra5
