// Where a picture lies in its thumbnail: scaled to fit, centred, truncated.
#include "utils/listimage/ThumbnailPlacement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "utils/JpegEighth.h"

namespace {

TEST(ThumbnailPlacement, PicturesAreScaledToFitAndCentred) {
  struct Case {
    int nWidth, nHeight, nThumbWidth, nThumbHeight;
    CRect expected;
  } const cases[] = {
      {400, 100, 64, 48, CRect(0, 16, 64, 32)},     // 64 x 16, 16 from the top
      {100, 400, 64, 48, CRect(26, 0, 38, 48)},     // 12 x 48, 26 from the left
      {640, 480, 64, 48, CRect(0, 0, 64, 48)},      // the thumbnail's own shape fills it
      {32, 24, 64, 48, CRect(0, 0, 64, 48)},        // smaller pictures are enlarged
      {1000, 999, 160, 120, CRect(19, 0, 141, 120)},  // (160 - 120 * 1000 / 999) / 2 = 19.94 truncated
      {300, 200, 64, 48, CRect(0, 2, 64, 46)},      // (48 - 64 * 200 / 300) / 2 = 2.66 truncated
      {0, 100, 64, 48, CRect(0, 0, 0, 0)},          // no area: nothing drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight);
    const CRect placed = PlaceInThumbnail(c.nWidth, c.nHeight, c.nThumbWidth, c.nThumbHeight);
    EXPECT_EQ(placed.left, c.expected.left);
    EXPECT_EQ(placed.top, c.expected.top);
    EXPECT_EQ(placed.right, c.expected.right);
    EXPECT_EQ(placed.bottom, c.expected.bottom);
  }
}

// A thumbnail from a picture's eighth: each pixel the average of the eighth pixels it covers,
// placed as above on white, with no alpha; an eighth smaller than the placed picture makes none.
TEST(ThumbnailPlacement, ThumbnailsFromAnEighthAverageTheEighthPixelsTheyCover) {
  // 1280 x 320: an eighth of 160 x 40 whose columns alternate black and a grey of 200, and whose
  // right half is blue.
  JpegEighth eighth;
  eighth.nWidth = 1280;
  eighth.nHeight = 320;
  eighth.nEighthWidth = 160;
  eighth.nEighthHeight = 40;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 160; ++x) {
      eighth.pixels.push_back(x >= 80 ? 0xFF0000FFu : x % 2 == 0 ? 0xFF000000u : 0xFFC8C8C8u);
    }
  }
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ThumbnailFromEighth(eighth, 64, 48, &pixels));
  ASSERT_EQ(pixels.size(), 64u * 48u);
  // 64 x 16 from row 16: each thumbnail pixel covers 2.5 eighth columns and 2.5 rows.
  EXPECT_EQ(pixels[0], 0x00FFFFFFu);
  EXPECT_EQ(pixels[15 * 64 + 10], 0x00FFFFFFu);
  EXPECT_EQ(pixels[32 * 64 + 10], 0x00FFFFFFu);
  const std::uint32_t grey = pixels[20 * 64 + 4];
  EXPECT_GE(grey & 0xFF, 60u);
  EXPECT_LE(grey & 0xFF, 140u);
  EXPECT_EQ(grey >> 24, 0u);
  EXPECT_EQ(pixels[20 * 64 + 50], 0x000000FFu);
  EXPECT_EQ(pixels[31 * 64 + 63], 0x000000FFu);

  // Drawn larger than the eighth (a 400 x 100 picture's 50 x 13 for 64 x 16): none.
  eighth.nWidth = 400;
  eighth.nHeight = 100;
  EXPECT_FALSE(ThumbnailFromEighth(eighth, 64, 48, &pixels));
  // An eighth whose pixels do not match its size: none.
  eighth.nWidth = 1280;
  eighth.nHeight = 320;
  eighth.pixels.pop_back();
  EXPECT_FALSE(ThumbnailFromEighth(eighth, 64, 48, &pixels));
}

}  // namespace
