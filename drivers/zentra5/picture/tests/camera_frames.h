#pragma once
// Test support: camera frames in the camera's fixed layout, put together byte by byte around a
// scan the test supplies.
#include <array>
#include <cstdint>
#include <vector>

#include "drivers/zentra5/picture/camera_frame.h"

namespace zentra5::picture::testing {

using Table = std::array<std::uint8_t, 64>;  // zigzag order, as the frame carries it

inline Table Filled(std::uint8_t value) {
  Table t;
  t.fill(value);
  return t;
}

// FF D8, zeros up to the quantisation segment at 354 (FF DB, length 132, id 0, table 0, id 1,
// table 1), zeros up to the scan at 521, then `scan` (which brings its own FF D9).
inline std::vector<std::uint8_t> CameraFrame(const Table& luminance, const Table& chrominance,
                                             const std::vector<std::uint8_t>& scan) {
  std::vector<std::uint8_t> frame(kScanAt, 0);
  frame[0] = 0xFF;
  frame[1] = 0xD8;
  frame[kQuantSegmentAt] = 0xFF;
  frame[kQuantSegmentAt + 1] = 0xDB;
  frame[kQuantSegmentAt + 2] = 0x00;
  frame[kQuantSegmentAt + 3] = 0x84;
  frame[kLuminanceIdAt] = 0x00;
  frame[kChrominanceIdAt] = 0x01;
  for (std::size_t k = 0; k < kTableEntries; ++k) {
    frame[kLuminanceTableAt + k] = luminance[k];
    frame[kChrominanceTableAt + k] = chrominance[k];
  }
  frame.insert(frame.end(), scan.begin(), scan.end());
  return frame;
}

}  // namespace zentra5::picture::testing
