#include "drivers/zentra3/road/colour_conversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace zentra3::road {
namespace {

TEST(ColourTables, EntriesFollowTheMatrixInSixtyFourths) {
  const std::array<std::int16_t, 9> m = {64, 0, 87, 64, -21, -43, 64, 111, 0};
  const ColourTables t = TablesFromMatrix(m, 5);
  EXPECT_EQ(t.ry[200], 200);
  EXPECT_EQ(t.rv[255], (127 * 87) >> 6);   // 172
  EXPECT_EQ(t.bu[0], -222);                // -128 x 111 / 64 = -222, floor
  EXPECT_EQ(t.gu[127], 0);                 // -1 x -21 / 64 = 0.33, floor
  EXPECT_EQ(t.gv[129], -1);                // 1 x -43 / 64, floor is -1 (arithmetic shift)
  EXPECT_EQ(t.brightnessOffset, 5);
}

// A 4 x 2 picture: top row Y 10 20 30 40, bottom row 50 60 70 80; U and V per pixel pair.
std::vector<std::uint8_t> SmallPicture(std::uint8_t u, std::uint8_t v) {
  std::vector<std::uint8_t> planes = {10, 20, 30, 40, 50, 60, 70, 80};
  planes.insert(planes.end(), 4, u);
  planes.insert(planes.end(), 4, v);
  return planes;
}

TEST(ColourConversion, GreyIsCopiedBottomRowFirstInBlueGreenRedOrder) {
  const std::vector<std::uint8_t> planes = SmallPicture(128, 128);
  std::vector<std::uint8_t> rgb(4 * 2 * 3);
  ConvertYuv422ToRgb24(planes.data(), 4, 2, NeutralColourTables(), rgb.data());
  const std::vector<std::uint8_t> expected = {50, 50, 50, 60, 60, 60, 70, 70, 70, 80, 80, 80,
                                              10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
  EXPECT_EQ(rgb, expected);
}

TEST(ColourConversion, ChromaOfAPairReachesBothPixelsAndLimits) {
  std::vector<std::uint8_t> planes = SmallPicture(128, 128);
  planes[8 + 2 + 0] = 255;  // U of the bottom row's first pair: strong blue
  planes[12 + 2 + 1] = 0;   // V of the bottom row's second pair: no red
  std::vector<std::uint8_t> rgb(4 * 2 * 3);
  ConvertYuv422ToRgb24(planes.data(), 4, 2, NeutralColourTables(), rgb.data());
  // Bottom row, first pair: B = Y + 220 (limited), G = Y - 42, R = Y.
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 50 - 42);
  EXPECT_EQ(rgb[2], 50);
  EXPECT_EQ(rgb[3], 255);
  EXPECT_EQ(rgb[4], 60 - 42);
  // Second pair: R = Y - 174 limited to 0, G = Y + 86.
  EXPECT_EQ(rgb[6 + 2], 0);
  EXPECT_EQ(rgb[6 + 1], 70 + 86);
  EXPECT_EQ(rgb[9 + 1], 80 + 86);
}

TEST(ColourConversion, BrightnessOffsetShiftsLumaWithinRange) {
  const std::vector<std::uint8_t> planes = SmallPicture(128, 128);
  std::array<std::int16_t, 9> m = {64, 0, 0, 64, 0, 0, 64, 0, 0};
  std::vector<std::uint8_t> rgb(24);
  ConvertYuv422ToRgb24(planes.data(), 4, 2, TablesFromMatrix(m, -15), rgb.data());
  EXPECT_EQ(rgb[12], 0);       // top row Y 10 - 15
  EXPECT_EQ(rgb[15], 5);       // 20 - 15
  EXPECT_EQ(rgb[0], 35);       // 50 - 15
}

}  // namespace
}  // namespace zentra3::road
