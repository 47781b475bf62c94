#pragma once
// Test support: camera frames in the camera's fixed layout, put together byte by byte around a
// scan the test supplies.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drivers/usbcamera/jpeg/tests/bit_test_writer.h"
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

// A scan of a width x height window whose blocks carry only their DC value: `value(mcu, block)`
// (block 0 and 1 the two Y blocks, 2 Cb, 3 Cr; -127..127) gives the block's samples 128 + value
// when every table entry is 8. Coded with the built-in Huffman tables, end marker included.
inline std::vector<std::uint8_t> DcOnlyScan(int width, int height, const std::function<int(int mcu, int block)>& value) {
  // DC codes of categories 0..8, luminance and chrominance.
  static const char* const kLuminance[] = {"00", "01", "100", "101", "110", "1110", "11110", "111110", "1111110"};
  static const char* const kChrominance[] = {"0", "10", "110", "1110", "11110", "111110", "1111110", "11111110",
                                             "111111110"};
  usbcamera::jpeg::testing::BitWriter w;
  int predictions[3] = {0, 0, 0};
  const int mcus = width / 16 * (height / 8);
  for (int mcu = 0; mcu < mcus; ++mcu) {
    for (int block = 0; block < 4; ++block) {
      const int component = block < 2 ? 0 : block - 1;
      const int v = value(mcu, block);
      const int difference = v - predictions[component];
      predictions[component] = v;
      int category = 0;
      for (int magnitude = difference < 0 ? -difference : difference; magnitude != 0; magnitude >>= 1) ++category;
      w.Bits(component == 0 ? kLuminance[category] : kChrominance[category]);
      // Negative differences are sent as difference - 1 in `category` bits.
      const int bits = difference < 0 ? difference + (1 << category) - 1 : difference;
      for (int bit = category - 1; bit >= 0; --bit) w.Bit((bits >> bit & 1) != 0);
      w.Bits(component == 0 ? "1010" : "00");  // end of block
    }
  }
  return w.Finish();
}

}  // namespace zentra5::picture::testing
