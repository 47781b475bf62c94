#pragma once
#include <cstdint>
#include <deque>

namespace sim::zentra3 {

// The camera's two buttons as port register 0xCC shows them: bit 7 snapshot, bit 6 zoom,
// active low. Presses are scripted by the number of port reads they last, since the driver
// sees the buttons only through its polls.
class Buttons {
 public:
  enum Button : std::uint8_t { kSnapshot = 0x80, kZoom = 0x40 };

  // Holds `buttons` (a mix of kSnapshot and kZoom, 0 for none) for the next `reads` port reads,
  // after the steps already scripted.
  void Script(std::uint8_t buttons, int reads);
  // Presses or releases `buttons` until told otherwise, over whatever the script holds (a
  // person at the camera, through the device host's commands).
  void Hold(std::uint8_t buttons, bool down);
  // The button bits of one port read (pressed = 0), consuming one read of the script.
  std::uint8_t Read();
  bool Idle() const { return script_.empty(); }

 private:
  struct Step {
    std::uint8_t pressed;
    int reads;
  };
  std::deque<Step> script_;
  std::uint8_t held_ = 0;
};

}  // namespace sim::zentra3
