#include "sim/zentra3/buttons.h"

namespace sim::zentra3 {

void Buttons::Script(std::uint8_t buttons, int reads) {
  if (reads > 0) script_.push_back({static_cast<std::uint8_t>(buttons & (kSnapshot | kZoom)), reads});
}

std::uint8_t Buttons::Read() {
  std::uint8_t pressed = 0;
  if (!script_.empty()) {
    pressed = script_.front().pressed;
    if (--script_.front().reads == 0) script_.pop_front();
  }
  return static_cast<std::uint8_t>((kSnapshot | kZoom) & ~pressed);
}

}  // namespace sim::zentra3
