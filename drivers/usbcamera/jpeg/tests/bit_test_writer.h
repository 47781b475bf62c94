#pragma once
// Builds entropy-coded test data bit by bit, with FF bytes stuffed as the camera sends them.
#include <cstdint>
#include <string>
#include <vector>

namespace usbcamera::jpeg::testing {

class BitWriter {
 public:
  // Bits given as text, e.g. "0010 111"; spaces are ignored.
  BitWriter& Bits(const std::string& text) {
    for (char c : text) {
      if (c == '0' || c == '1') Bit(c == '1');
    }
    return *this;
  }
  BitWriter& Bit(bool one) {
    current_ = static_cast<std::uint8_t>(current_ << 1 | (one ? 1 : 0));
    if (++count_ == 8) Flush();
    return *this;
  }
  // Pads the last byte with ones and returns the data followed by the end marker.
  std::vector<std::uint8_t> Finish(bool endMarker = true) {
    while (count_ != 0) Bit(true);
    std::vector<std::uint8_t> data = bytes_;
    if (endMarker) {
      data.push_back(0xFF);
      data.push_back(0xD9);
    }
    return data;
  }

 private:
  void Flush() {
    bytes_.push_back(current_);
    if (current_ == 0xFF) bytes_.push_back(0x00);
    current_ = 0;
    count_ = 0;
  }
  std::vector<std::uint8_t> bytes_;
  std::uint8_t current_ = 0;
  int count_ = 0;
};

}  // namespace usbcamera::jpeg::testing
