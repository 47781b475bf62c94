#include "drivers/zentra3/road/raw_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace zentra3::road {
namespace {

TEST(RawFrame, ValidationLooksOnlyAtTheCollectedBytes) {
  // A 640-wide frame of 9 bytes in a 16-byte buffer whose tail holds stale bytes.
  const std::vector<std::uint8_t> good = {0xFF, 0xD8, 0x50, 0x00, 0x06, 0x12, 0x34,
                                          0xFF, 0xD9, 0xAA, 0xBB, 0xFF, 0xD9, 0, 0, 0};
  struct Case {
    std::vector<std::uint8_t> buffer;
    std::size_t collected;
    int window;
    bool valid;
  };
  std::vector<std::uint8_t> wide = good;
  wide[2] = 0xD0;  // bit 7 is ignored
  std::vector<std::uint8_t> narrow = good;
  narrow[2] = 0x28;
  std::vector<std::uint8_t> noStart = good;
  noStart[1] = 0xD9;
  const std::vector<Case> cases = {
      {good, 9, 640, true},
      {wide, 9, 640, true},
      {good, 9, 320, false},
      {narrow, 9, 320, true},
      {noStart, 9, 640, false},
      {good, 10, 640, false},   // ends with AA, whatever the buffer holds later
      {good, 13, 640, true},    // FF D9 at its collected end
      {good, 17, 640, false},   // more than the buffer
      {good, 6, 640, false},    // no room for header and end marker
      {{}, 0, 640, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(IsValidRawFrame(cases[i].buffer, cases[i].collected, cases[i].window), cases[i].valid)
        << i;
  }
  EXPECT_EQ(RawFrameScan(good, 9).size(), 4u);
  EXPECT_EQ(RawFrameScan(good, 9)[0], 0x12);
  EXPECT_EQ(RawFrameQuantIndex(good), 6);
}

}  // namespace
}  // namespace zentra3::road
