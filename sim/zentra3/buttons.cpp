/*
 * Merges scripted and held presses into the active-low bits of a port read; each read while a
 * script is queued uses up one of its reads.
 */
#include "sim/zentra3/buttons.h"

namespace sim::zentra3 {

void Buttons::Script(std::uint8_t buttons, int reads) {
  if (reads > 0) script_.push_back({static_cast<std::uint8_t>(buttons & (kSnapshot | kZoom)), reads});
}

void Buttons::Hold(std::uint8_t buttons, bool down) {
  buttons &= kSnapshot | kZoom;
  held_ = static_cast<std::uint8_t>(down ? held_ | buttons : held_ & ~buttons);
}

std::uint8_t Buttons::Read() {
  std::uint8_t pressed = held_;
  if (!script_.empty()) {
    pressed |= script_.front().pressed;
    if (--script_.front().reads == 0) script_.pop_front();
  }
  // With only zoom pressed, 0xC0 & ~0x40 gives 0x80.
  return static_cast<std::uint8_t>((kSnapshot | kZoom) & ~pressed);
}

}  // namespace sim::zentra3
