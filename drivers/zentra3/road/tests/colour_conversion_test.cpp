#include "drivers/zentra3/road/colour_conversion.h"

#include "drivers/zentra3/road/vector_conversion.h"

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

// A picture in which every (U, V) pair occurs once, each pair's two pixels with lumas that
// together run through every Y, plus a width that leaves pixels past the last sixteen.
std::vector<std::uint8_t> EveryValuePicture(int width) {
  const int height = 65536 / (width / 2) + 1;
  std::vector<std::uint8_t> planes(static_cast<std::size_t>(width) * height * 2);
  std::uint8_t* y = planes.data();
  std::uint8_t* u = y + static_cast<std::size_t>(width) * height;
  std::uint8_t* v = u + static_cast<std::size_t>(width / 2) * height;
  for (int row = 0; row < height; ++row) {
    for (int pair = 0; pair < width / 2; ++pair) {
      const int n = row * (width / 2) + pair;
      u[n] = static_cast<std::uint8_t>(n & 0xFF);
      v[n] = static_cast<std::uint8_t>((n >> 8) & 0xFF);
      y[2 * n] = static_cast<std::uint8_t>(n * 7);
      y[2 * n + 1] = static_cast<std::uint8_t>(255 - n * 3);
    }
  }
  return planes;
}

TEST(VectorConversion, GivesTheTableFormsBytesForEveryYUAndV) {
  struct Case {
    const char* name;
    std::array<std::int16_t, 9> m;
    std::int16_t offset;
  };
  const Case cases[] = {
      {"neutral", {64, 0, 87, 64, -21, -43, 64, 111, 0}, 0},
      {"default controls", {55, 1, 110, 55, -25, -54, 55, 142, 0}, -19},
      {"strongest colour", {98, 12, 392, 99, -83, -194, 97, 511, -3}, 40},
      {"hue 0", {54, -107, -46, 53, 59, 8, 54, -80, 120}, -19},
      {"largest entries", {2047, -2047, 2047, -2047, 2047, -2047, 1, -1, 0}, 0},
      {"odd entries, dark offset", {63, -1, 33, 65, -7, -9, 61, 13, 5}, -300},
      {"bright offset", {64, 3, -3, 64, 3, -3, 64, 3, -3}, 250},
  };
  for (const int width : {512, 520, 330}) {
    const std::vector<std::uint8_t> planes = EveryValuePicture(width);
    const int height = static_cast<int>(planes.size() / 2 / static_cast<std::size_t>(width));
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", width " << width);
      const ColourTables tables = TablesFromMatrix(c.m, c.offset);
      std::vector<std::uint8_t> byTables(static_cast<std::size_t>(width) * height * 3, 0xEE);
      std::vector<std::uint8_t> byVector(byTables.size(), 0xEE);
      ConvertYuv422ToRgb24WithTables(planes.data(), width, height, tables, byTables.data());
      ASSERT_TRUE(ConvertYuv422ToRgb24Vector(planes.data(), width, height, tables, byVector.data()));
      EXPECT_EQ(byVector, byTables);
    }
  }
}

TEST(VectorConversion, LeavesTablesItCannotComputeToTheTableForm) {
  const std::vector<std::uint8_t> planes(16 * 2 * 2, 100);
  std::vector<std::uint8_t> out(16 * 2 * 3, 0xEE);
  ColourTables looked = NeutralColourTables();
  looked.fromMatrix = false;  // tables filled some other way
  EXPECT_FALSE(ConvertYuv422ToRgb24Vector(planes.data(), 16, 2, looked, out.data()));
  const ColourTables wide = TablesFromMatrix({2048, 0, 0, 64, 0, 0, 64, 0, 0}, 0);
  EXPECT_FALSE(ConvertYuv422ToRgb24Vector(planes.data(), 16, 2, wide, out.data()));
  EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), 0xEE));
  // The conversion still serves both, by table.
  ConvertYuv422ToRgb24(planes.data(), 16, 2, wide, out.data());
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[1], 100);
}

}  // namespace
}  // namespace zentra3::road
