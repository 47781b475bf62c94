/*
 * Checks what callers of BitReader rely on: bits are ensured and then taken from the most
 * significant end, FF 00 counts as one data byte, and reading stops at a marker or at the end of
 * the data. Overran stays false while the bits taken are real and turns true once one more is
 * taken.
 */
#include "drivers/usbcamera/jpeg/bit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace usbcamera::jpeg {
namespace {

TEST(BitReader, ReadsMostSignificantBitFirstAcrossBytes) {
  const std::uint8_t data[] = {0xA5, 0x0F, 0x80};
  BitReader reader(data, sizeof data);
  reader.EnsureBits(24);
  EXPECT_EQ(reader.Take(1), 1u);
  EXPECT_EQ(reader.Take(3), 2u);   // 010
  // Joins the low half of A5 with the high half of 0F, so this read crosses a byte boundary.
  EXPECT_EQ(reader.Take(8), 0x50u);  // 0101 0000
  EXPECT_EQ(reader.Take(5), 0x1Fu);  // 11111
  EXPECT_FALSE(reader.Overran());
}

TEST(BitReader, StuffedFFIsOneDataByte) {
  const std::uint8_t data[] = {0xFF, 0x00, 0x12, 0xFF, 0x00};
  BitReader reader(data, sizeof data);
  reader.EnsureBits(24);
  EXPECT_EQ(reader.Take(8), 0xFFu);
  EXPECT_EQ(reader.Take(8), 0x12u);
  EXPECT_EQ(reader.Take(8), 0xFFu);
  EXPECT_FALSE(reader.Overran());
  // The five bytes hold only 24 data bits, so this is the first bit beyond them.
  reader.EnsureBits(1);
  reader.Take(1);
  EXPECT_TRUE(reader.Overran());
}

TEST(BitReader, LongRunsOfPlainBytesAreReadWhole) {
  std::vector<std::uint8_t> data;
  // No value is FF, since 254 is not a multiple of 7, so nothing in this run needs unstuffing.
  for (int i = 0; i < 40; ++i) data.push_back(static_cast<std::uint8_t>(i * 7 + 1));
  BitReader reader(data.data(), data.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Asking for 13 bits but taking 8 keeps bits buffered between rounds. The last round asks for
    // 13 with 8 left, which must not count as an overrun.
    reader.EnsureBits(13);
    ASSERT_EQ(reader.Take(8), data[i]) << i;
  }
  EXPECT_FALSE(reader.Overran());
}

struct StopCase {
  std::vector<std::uint8_t> data;
  int dataBits;  // bits before the reader stops
};

TEST(BitReader, StopsAtMarkersAndAtTheEndWithoutReadingFurther) {
  const std::vector<StopCase> cases = {
      {{0x12, 0x34}, 16},
      {{0x12, 0xFF, 0xD9, 0x56}, 8},   // marker
      {{0x12, 0xFF}, 8},               // FF as the last byte
      {{0xFF, 0x00, 0xFF, 0xD0}, 8},   // stuffed FF, then a marker
      {{}, 0},
  };
  for (const StopCase& c : cases) {
    // The extra byte is zero and lies outside the size given to the reader. Read after a trailing
    // FF, it would pass for stuffing and the next bit would be 1 instead of 0.
    auto exact = std::make_unique<std::uint8_t[]>(c.data.size() + 1);
    std::copy(c.data.begin(), c.data.end(), exact.get());
    BitReader reader(exact.get(), c.data.size());
    for (int i = 0; i < c.dataBits; ++i) {
      reader.EnsureBits(1);
      reader.Take(1);
    }
    EXPECT_FALSE(reader.Overran()) << c.dataBits;
    reader.EnsureBits(1);
    EXPECT_EQ(reader.Take(1), 0u);
    EXPECT_TRUE(reader.Overran()) << c.dataBits;
  }
}

TEST(BitReader, EndMarkerMustFollowAtTheByteBoundaryAndEndTheData) {
  struct Case { std::vector<std::uint8_t> data; int bitsTaken; bool expected; };
  const std::vector<Case> cases = {
      {{0xAB, 0xFF, 0xD9}, 8, true},
      {{0xAB, 0xFF, 0xD9}, 3, true},    // the rest of the byte is padding
      {{0xAB, 0xFF, 0xD9}, 0, false},   // a whole byte was left unread
      {{0xAB, 0xCD, 0xFF, 0xD9}, 8, false},
      {{0xAB, 0xFF, 0xD9, 0x00}, 8, false},  // a byte after the end marker
      {{0xAB, 0xFF, 0xD8}, 8, false},
      {{0xAB}, 8, false},
      {{0xAB, 0xFF}, 8, false},
  };
  // With AB CD, taking 8 bits leaves CD before the marker, so FF D9 at the end of the data is not
  // enough by itself.
  for (const Case& c : cases) {
    BitReader reader(c.data.data(), c.data.size());
    reader.EnsureBits(c.bitsTaken);
    reader.Take(c.bitsTaken);
    EXPECT_EQ(reader.EndsWithEndMarkerHere(), c.expected) << c.data.size() << "/" << c.bitsTaken;
  }
}

}  // namespace
}  // namespace usbcamera::jpeg
