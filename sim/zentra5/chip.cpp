#include "sim/zentra5/chip.h"

namespace sim::zentra5 {

Chip::Chip() {
  // Power-on state: LED on at full (state 0), motion detection off; a parameter block whose
  // every byte differs, so that a host that writes it back changed can be told from one that
  // does not.
  for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = static_cast<std::uint8_t>(0x40 + i);
  registers_[kButtonRegister] = 0xFF;
}

std::uint8_t Chip::Read(std::uint8_t reg) {
  if (reg != kButtonRegister) return registers_[reg];
  constexpr std::uint8_t kButtons = sim::zentra3::Buttons::kSnapshot | sim::zentra3::Buttons::kZoom;
  return static_cast<std::uint8_t>((registers_[reg] & ~kButtons) | buttons_.Read());
}

}  // namespace sim::zentra5
