/*
 * Encodes rendered scenes and checks the bytes of the frame against the fixed offsets that other
 * code may use to reach the tables and headers directly. Be16 reads the markers and lengths; Flat
 * makes tables with one value throughout. No decoder is involved.
 */
#include "sim/zentra5/jpeg_frame.h"

#include <gtest/gtest.h>

#include "sim/zentra3/frames/scene.h"

namespace sim::zentra5 {
namespace {

QuantTables Flat(std::uint8_t luminance, std::uint8_t chrominance) {
  QuantTables t;
  t.luminance.fill(luminance);
  t.chrominance.fill(chrominance);
  return t;
}

// JPEG fields are big-endian: FF D8 reads as 0xFFD8.
int Be16(const std::vector<std::uint8_t>& f, std::size_t at) { return f[at] << 8 | f[at + 1]; }

TEST(Zentra5JpegFrame, FrameHasTheFixedLayout) {
  QuantTables tables = Flat(3, 5);
  // The entries run from 1 to 64, all different, so a table stored in another order cannot pass as
  // it could with a flat one.
  for (std::size_t k = 0; k < 64; ++k) tables.luminance[k] = static_cast<std::uint8_t>(1 + k);
  struct Size { int width, height; };
  for (const Size size : {Size{640, 480}, Size{320, 240}}) {
    SCOPED_TRACE(size.width);
    const std::vector<std::uint8_t> f =
        EncodeFrame(sim::zentra3::StageMicrometerScene(size.width, size.height).Render(0), tables);
    ASSERT_GT(f.size(), kScanAt + 2);
    EXPECT_EQ(Be16(f, 0), 0xFFD8);
    // Every segment before the scan is where its length says, the last one ending at 521.
    std::size_t at = 2;
    std::vector<int> markers;
    while (at < kScanAt) {
      ASSERT_EQ(f[at], 0xFF) << at;
      markers.push_back(f[at + 1]);
      // The length counts itself but not the two marker bytes: the quantization segment's 132
      // moves `at` on by 134.
      at += 2 + static_cast<std::size_t>(Be16(f, at + 2));
    }
    EXPECT_EQ(at, kScanAt);
    EXPECT_EQ(markers, (std::vector<int>{0xE0, 0xFE, 0xDB, 0xC0, 0xDA})) << "no Huffman segment";
    EXPECT_EQ(Be16(f, kQuantSegmentAt), 0xFFDB);
    // Two length bytes plus two tables of one id byte and 64 entries: 2 + 2 x 65 = 132.
    EXPECT_EQ(Be16(f, kQuantSegmentAt + 2), 132);
    EXPECT_EQ(f[358], 0x00);
    // The second id lies 65 bytes after the first, behind one id byte and 64 entries.
    EXPECT_EQ(f[423], 0x01);
    EXPECT_TRUE(std::equal(tables.luminance.begin(), tables.luminance.end(), f.begin() + kLuminanceTableAt));
    EXPECT_TRUE(std::equal(tables.chrominance.begin(), tables.chrominance.end(), f.begin() + kChrominanceTableAt));
    EXPECT_EQ(f[370], tables.luminance[11]);
    EXPECT_EQ(Be16(f, kFrameHeaderAt), 0xFFC0);
    EXPECT_EQ(Be16(f, kFrameHeaderAt + 5), size.height);
    EXPECT_EQ(Be16(f, kFrameHeaderAt + 7), size.width);
    EXPECT_EQ(f[kFrameHeaderAt + 11], 0x21) << "Y sampled 2 x 1";
    EXPECT_EQ(Be16(f, kScanHeaderAt), 0xFFDA);
    EXPECT_EQ(Be16(f, f.size() - 2), 0xFFD9);
    // Inside the scan a data byte FF must be followed by 00, or a decoder would take it for a
    // marker. The loop stops short of the last two bytes, the end marker itself.
    for (std::size_t i = kScanAt; i + 2 < f.size(); ++i) {
      if (f[i] == 0xFF) {
        ASSERT_EQ(f[i + 1], 0x00) << "a marker inside the scan at " << i;
      }
    }
  }
}

TEST(Zentra5JpegFrame, TablesChangeTheScan) {
  const sim::zentra3::YuvPicture picture = sim::zentra3::StageMicrometerScene(320, 240).Render(1);
  const std::vector<std::uint8_t> fine = EncodeFrame(picture, Flat(2, 2));
  const std::vector<std::uint8_t> coarse = EncodeFrame(picture, Flat(40, 60));
  // Larger divisors round more coefficients to zero, which leaves less to code.
  EXPECT_GT(fine.size(), coarse.size());
  // The same picture and tables must give the same bytes each time.
  EXPECT_EQ(EncodeFrame(picture, Flat(2, 2)), fine);
}

}  // namespace
}  // namespace sim::zentra5
