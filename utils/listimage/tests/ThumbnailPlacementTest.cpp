// Where a picture lies in its thumbnail: scaled to fit, centred, truncated.
#include "utils/listimage/ThumbnailPlacement.h"

#include <gtest/gtest.h>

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

}  // namespace
