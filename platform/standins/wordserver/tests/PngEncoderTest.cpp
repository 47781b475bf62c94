// The PNG writer: its chunks, and the pixels back out of the stored deflate blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PngEncoder.h"

namespace {

std::uint32_t Big32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(PngEncoder, KeepsEveryPixelInStoredBlocks) {
  // 30,000 x 1 pixels: 90,001 raw bytes, two stored blocks.
  wordserver::Picture picture{30000, 1, {}};
  for (int i = 0; i < 90000; ++i) picture.rgb.push_back(static_cast<std::uint8_t>(i * 7));
  const std::vector<std::uint8_t> png = wordserver::EncodePng(picture);
  ASSERT_GT(png.size(), 60u);
  EXPECT_EQ(0x89, png[0]);
  EXPECT_EQ('P', png[1]);
  EXPECT_EQ(13u, Big32(png, 8));
  EXPECT_EQ(30000u, Big32(png, 16));
  EXPECT_EQ(1u, Big32(png, 20));
  const std::size_t idat = 33;
  const std::uint32_t idatLength = Big32(png, idat);
  ASSERT_EQ(std::string("IDAT"), std::string(png.begin() + idat + 4, png.begin() + idat + 8));
  std::vector<std::uint8_t> raw;
  std::size_t at = idat + 8 + 2;  // after the zlib header
  for (bool last = false; !last;) {
    last = png[at] & 1;
    const std::size_t n = png[at + 1] | (png[at + 2] << 8);
    EXPECT_EQ(0xFFFFu, n ^ (png[at + 3] | (png[at + 4] << 8)));
    raw.insert(raw.end(), png.begin() + at + 5, png.begin() + at + 5 + n);
    at += 5 + n;
  }
  EXPECT_EQ(idat + 8 + idatLength - 4, at);  // then the Adler-32
  ASSERT_EQ(90001u, raw.size());
  EXPECT_EQ(0, raw[0]);
  EXPECT_TRUE(std::equal(picture.rgb.begin(), picture.rgb.end(), raw.begin() + 1));
  EXPECT_EQ(0xAE426082u, Big32(png, png.size() - 4));  // the CRC of an empty IEND
}

TEST(PngEncoder, RefusesPicturesWithoutPixelsOrWithTooFewBytes) {
  EXPECT_TRUE(wordserver::EncodePng({0, 5, {}}).empty());
  EXPECT_TRUE(wordserver::EncodePng({2, 2, {1, 2, 3}}).empty());
  EXPECT_TRUE(wordserver::EncodePng({100000, 100000, {}}).empty());
}

}  // namespace
