/*
 * Draws parts of a loaded picture onto an in-memory canvas and reads single pixels back, inside
 * the destination to check scaling and position and outside it to check that nothing spills over.
 * The fixture loads the small quad picture before each test, and a test may replace it.
 */
#include "ImageConverter.h"

#include <gtest/gtest.h>

#include <utility>

#include "PictureCheck.h"
#include "TestDibs.h"

namespace {

// The same colour in two byte orders: a COLORREF keeps red in its low byte, so RGB(0x12, 0x34,
// 0x56) has the value 0x563412.
constexpr DWORD kBackground = 0x123456;  // as Pixel reads it
constexpr COLORREF kBackgroundColour = RGB(0x12, 0x34, 0x56);

class ImageConverterDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // This DIB is gone when SetUp returns, so the tests draw from what the converter itself holds.
    const TestDib quad = MakeQuadDib();
    ASSERT_TRUE(converter.LoadFromDIB(quad.Info(), quad.bits.data()));
  }
  BOOL DrawOn(testsupport::DibCanvas& canvas, CRect source, CRect dest) {
    return converter.Draw(canvas.Dc(), source, dest);
  }
  CImageConverter converter;
};

TEST_F(ImageConverterDraw, SourcePartIsEnlargedIntoTheDestination) {
  // The middle 16 x 16 pixels of the quarters picture (8 pixels of each quarter), four times
  // larger, 10 pixels in from the canvas's corner.
  const TestDib quarters = MakeQuarterDib();
  ASSERT_TRUE(converter.LoadFromDIB(quarters.Info(), quarters.bits.data()));
  testsupport::DibCanvas canvas(84, 84, kBackgroundColour);
  ASSERT_TRUE(DrawOn(canvas, CRect(8, 8, 24, 24), CRect(10, 10, 74, 74)));
  struct Probe {
    int x, y;    // on the canvas
    int px, py;  // the picture pixel that lands there: 8 + (x - 10) / 4
  } const probes[] = {
      {26, 26, 12, 12}, {58, 26, 20, 12}, {26, 58, 12, 20}, {58, 58, 20, 20},  // middles
      {11, 11, 8, 8},   {72, 11, 23, 8},  {11, 72, 8, 23},  {72, 72, 23, 23},  // corners
  };
  // For example, canvas x = 26 shows picture x = 8 + 16 / 4 = 12, and x = 72 shows 8 + 62 / 4 =
  // 23, the last column of the source part.
  for (const Probe& p : probes) {
    EXPECT_TRUE(ColourNear(canvas.Pixel(p.x, p.y), QuarterColour(p.px, p.py), 8))
        << p.x << "," << p.y << ": " << ColourText(canvas.Pixel(p.x, p.y));
  }
  for (auto [x, y] : {std::pair{5, 5}, std::pair{78, 78}, std::pair{5, 40}, std::pair{40, 78}})
    EXPECT_EQ(canvas.Pixel(x, y), kBackground) << x << "," << y << " lies outside the destination";
}

TEST_F(ImageConverterDraw, WholePictureAtItsOwnSize) {
  testsupport::DibCanvas canvas(8, 8, kBackgroundColour);
  ASSERT_TRUE(DrawOn(canvas, CRect(0, 0, 4, 4), CRect(2, 3, 6, 7)));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_TRUE(ColourNear(canvas.Pixel(x + 2, y + 3), QuadColour(x, y), 8))
          << x << "," << y << ": " << ColourText(canvas.Pixel(x + 2, y + 3));
  // The destination covers x 2 to 5 and y 3 to 6, as right and bottom are exclusive; this pixel
  // and the next lie just outside it.
  EXPECT_EQ(canvas.Pixel(1, 3), kBackground);
  EXPECT_EQ(canvas.Pixel(6, 6), kBackground);
}

TEST_F(ImageConverterDraw, NoDeviceContextGivesFalse) {
  EXPECT_FALSE(converter.Draw(nullptr, CRect(0, 0, 4, 4), CRect(0, 0, 4, 4)));
}

}  // namespace
