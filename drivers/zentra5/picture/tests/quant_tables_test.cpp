// The camera's quantisation tables: taken from the frame in natural order, taken again when any
// of their bytes changes, and refused when the frame's segment is not in place.
#include "drivers/zentra5/picture/quant_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drivers/usbcamera/jpeg/zigzag.h"
#include "drivers/zentra5/picture/tests/camera_frames.h"

namespace zentra5::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::CameraFrame;
using testing::Table;

// Entries 1..64 and 101..164 in zigzag order: every entry tells its place.
Table Counting(int first) {
  // Successive values make a misplaced entry visible. With the starts used here the largest is 102
  // + 63 = 165, which fits a byte, and none is 0, a value the tables refuse.
  Table t;
  for (int k = 0; k < 64; ++k) t[k] = static_cast<std::uint8_t>(first + k);
  return t;
}

// An end marker is enough for a scan here, because these tests only take tables and decode
// nothing.
const Bytes kScan = {0xFF, 0xD9};

TEST(CameraQuantTables, TablesAreTakenFromTheFrameInNaturalOrder) {
  CameraQuantTables tables;
  EXPECT_FALSE(tables.Held());
  ASSERT_TRUE(tables.Take(CameraFrame(Counting(1), Counting(101), kScan)));
  EXPECT_TRUE(tables.Held());
  // The frame stores entry k in zigzag order, so its value must turn up at the natural position
  // that the zigzag table gives for k.
  for (int k = 0; k < 64; ++k) {
    const int natural = usbcamera::jpeg::kZigzagToNatural[k];
    EXPECT_EQ(tables.Luminance()[natural], 1 + k) << k;
    EXPECT_EQ(tables.Chrominance()[natural], 101 + k) << k;
  }
  // Zigzag entry 2 is the first of the second row; entry 11 (frame byte 370) is row 3 column 1.
  EXPECT_EQ(tables.Luminance()[8], 3);
  EXPECT_EQ(tables.Luminance()[25], 12);
}

TEST(CameraQuantTables, AChangeOfAnyOfTheTablesBytesIsTaken) {
  // Byte 370 is luminance entry 11; the others change nothing there.
  for (const std::size_t at : {kLuminanceTableAt, kLuminanceTableAt + 11, kLuminanceTableAt + 63,
                               kChrominanceTableAt, kChrominanceTableAt + 11, kChrominanceTableAt + 63}) {
    SCOPED_TRACE("frame byte " + std::to_string(at));
    // Each position starts from fresh tables, so an earlier change cannot cause the one being
    // checked. First, middle and last bytes are tried because a comparison of only part of a table
    // would miss some of them.
    CameraQuantTables tables;
    Bytes frame = CameraFrame(Counting(1), Counting(101), kScan);
    ASSERT_TRUE(tables.Take(frame));
    // The counting tables go no higher than 164, so 250 is a real change at every position.
    frame[at] = 250;
    ASSERT_TRUE(tables.Take(frame));
    const bool luminance = at < kChrominanceTableAt;
    // Turns the frame position back into a zigzag index within its own table: kLuminanceTableAt +
    // 11 gives k = 11, which is natural position 25.
    const std::size_t k = at - (luminance ? kLuminanceTableAt : kChrominanceTableAt);
    const QuantTable& changed = luminance ? tables.Luminance() : tables.Chrominance();
    EXPECT_EQ(changed[usbcamera::jpeg::kZigzagToNatural[k]], 250);
  }
}

TEST(CameraQuantTables, AFrameWithoutItsSegmentInPlaceIsRefusedAndTheTablesHeldStay) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  // Each case spoils one thing in an otherwise acceptable frame, so a refusal can be traced to
  // that check. The last one leaves 63 of the 64 chrominance entries.
  const Case cases[] = {
      {"no FF at 354", [](Bytes& f) { f[kQuantSegmentAt] = 0x00; }},
      {"another segment at 354", [](Bytes& f) { f[kQuantSegmentAt + 1] = 0xC4; }},
      {"table 0 id is 1", [](Bytes& f) { f[kLuminanceIdAt] = 0x01; }},
      {"table 0 of 16-bit entries", [](Bytes& f) { f[kLuminanceIdAt] = 0x10; }},
      {"table 1 id is 0", [](Bytes& f) { f[kChrominanceIdAt] = 0x00; }},
      {"luminance DC entry 0", [](Bytes& f) { f[kLuminanceTableAt] = 0; }},
      {"luminance entry 40 is 0", [](Bytes& f) { f[kLuminanceTableAt + 40] = 0; }},
      {"chrominance last entry 0", [](Bytes& f) { f[kChrominanceTableAt + 63] = 0; }},
      {"frame ends inside table 1", [](Bytes& f) { f.resize(kChrominanceTableAt + 63); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The spoilt frame counts from 2 and 102, unlike the held tables, so even a partial copy from
    // it would show.
    Bytes spoilt = CameraFrame(Counting(2), Counting(102), kScan);
    c.spoil(spoilt);
    CameraQuantTables fresh;
    EXPECT_FALSE(fresh.Take(spoilt));
    EXPECT_FALSE(fresh.Held());

    CameraQuantTables held;
    ASSERT_TRUE(held.Take(CameraFrame(Counting(1), Counting(101), kScan)));
    EXPECT_FALSE(held.Take(spoilt));
    // The first luminance and the last chrominance entry are checked. Had the refused frame been
    // taken, they would read 2 and 165.
    EXPECT_EQ(held.Luminance()[0], 1);
    EXPECT_EQ(held.Chrominance()[63], 164);
  }
}

TEST(CameraQuantTables, AfterClearTheNextFramesTablesAreTakenEvenWhenEqual) {
  CameraQuantTables tables;
  const Bytes frame = CameraFrame(Counting(1), Counting(101), kScan);
  ASSERT_TRUE(tables.Take(frame));
  // Clearing must also forget what the last frame was compared by; otherwise the identical frame
  // would pass as unchanged and leave the tables empty.
  tables.Clear();
  EXPECT_FALSE(tables.Held());
  ASSERT_TRUE(tables.Take(frame));
  EXPECT_TRUE(tables.Held());
  EXPECT_EQ(tables.Luminance()[63], 64);
}

}  // namespace
}  // namespace zentra5::picture
