/*
 * Checks the combination code on plain data, without a window or a device. Synthetic pictures are
 * built from functions of position, so a byte that lands in the wrong place shows up as a wrong
 * value. The tests go from single bytes to whole results under every rule, then to placement,
 * repeatability, size limits and refusals. Expected positions are written out by hand or worked
 * out in the test, while the byte rules are pinned by literal values first.
 */
#include "imagecombo/combine/ImageCombination.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace mosaicor {
namespace {

// A picture whose every byte tells its place: fn(column, row from the bottom, byte of pixel).
// The row padding is filled with 0xEE, which must never reach a result.
Picture MakePicture(int width, int height, const std::function<std::uint8_t(int, int, int)>& fn) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  const std::uint64_t stride = RowStride24(width);
  // The whole block gets the marker first, and the loops then overwrite the pixel bytes, which
  // leaves 0xEE in the padding alone.
  picture.bits.assign(static_cast<std::size_t>(stride * height), 0xEE);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) picture.bits[y * stride + x * 3 + c] = fn(x, y, c);
  return picture;
}

// Row y counts from the bottom, as in the stored layout.
std::uint8_t ByteAt(const Picture& picture, int x, int y, int c) {
  return picture.bits[y * RowStride24(picture.width) + x * 3 + c];
}

// In a 100 x 50 picture the sum reaches 40 + 99 + 98 + 100 = 337 and wraps to 81. That does no
// harm, because expected values come from the same function.
std::uint8_t FirstByte(int x, int y, int c) { return static_cast<std::uint8_t>(40 + x + 2 * y + 50 * c); }
// In a 60 x 80 picture the lowest value is 250 - 59 - 79 - 14 = 98, so nothing wraps there.
std::uint8_t SecondByte(int x, int y, int c) { return static_cast<std::uint8_t>(250 - x - y - 7 * c); }

// Holds every enumerator of CombineRule; a new rule has to be added here to be covered by the
// placement test.
const struct {
  CombineRule rule;
  const char* name;
} kRules[] = {{CombineRule::kAdd, "Add"}, {CombineRule::kSub, "Sub"}, {CombineRule::kAnd, "And"},
              {CombineRule::kOr, "Or"},   {CombineRule::kMax, "Max"}, {CombineRule::kMin, "Min"},
              {CombineRule::kAverage, "Average"}};

// The cases sit on the edges: sums past 255, differences at and below 0, both operand orders for
// maximum and minimum, and averages that round down, such as (0 + 255) / 2 = 127.
TEST(ImageCombinationTest, ByteRules) {
  const struct {
    CombineRule rule;
    int a, b, expected;
  } cases[] = {
      {CombineRule::kAdd, 200, 100, 255},     {CombineRule::kAdd, 100, 54, 154},
      {CombineRule::kAdd, 255, 255, 255},     {CombineRule::kSub, 100, 100, 0},
      {CombineRule::kSub, 50, 100, 0},        {CombineRule::kSub, 100, 30, 70},
      {CombineRule::kAnd, 0xF0, 0x3C, 0x30},  {CombineRule::kOr, 0xF0, 0x3C, 0xFC},
      {CombineRule::kMax, 17, 200, 200},      {CombineRule::kMax, 200, 17, 200},
      {CombineRule::kMin, 17, 200, 17},       {CombineRule::kMin, 200, 17, 17},
      {CombineRule::kAverage, 255, 254, 254}, {CombineRule::kAverage, 0, 255, 127},
      {CombineRule::kAverage, 255, 255, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.rule) << ": " << c.a << ", " << c.b);
    EXPECT_EQ(c.expected, CombineBytes(c.rule, static_cast<std::uint8_t>(c.a), static_cast<std::uint8_t>(c.b)));
  }
}

TEST(ImageCombinationTest, WideFirstAndTallSecondUnderEveryRule) {
  // 100 x 50 and 60 x 80 make 100 x 80: the first fills rows 15 to 64 over the full width, the
  // second columns 20 to 79 on every row.
  const Picture first = MakePicture(100, 50, FirstByte);
  const Picture second = MakePicture(60, 80, SecondByte);
  for (const auto& r : kRules) {
    SCOPED_TRACE(r.name);
    Picture result;
    ASSERT_TRUE(CombinePictures(first.View(), second.View(), r.rule, &result));
    ASSERT_EQ(100, result.width);
    ASSERT_EQ(80, result.height);
    // A row of 100 pixels takes 300 bytes and needs no padding, so the block is 24000 bytes.
    ASSERT_EQ(RowStride24(100) * 80, result.bits.size());
    int mismatches = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        for (int c = 0; c < 3; ++c) {
          // The bounds follow from the centring: (80 - 50) / 2 = 15 spare rows below the first
          // picture and (100 - 60) / 2 = 20 spare columns left of the second.
          const bool inFirst = y >= 15 && y <= 64;
          const bool inSecond = x >= 20 && x <= 79;
          const std::uint8_t a = inFirst ? FirstByte(x, y - 15, c) : 0;
          // Where the first picture is absent, a is the black background, and the rule still
          // applies to it. Outside the second picture no rule applies and a stays. CombineBytes
          // can serve as the reference here because ByteRules checks it against literals.
          const std::uint8_t expected = inSecond ? CombineBytes(r.rule, a, SecondByte(x - 20, y, c)) : a;
          // Every mismatch is counted but only the first five are reported, since a shifted
          // picture could otherwise print thousands of lines.
          if (ByteAt(result, x, y, c) != expected && ++mismatches <= 5)
            ADD_FAILURE() << "pixel " << x << "," << y << " byte " << c << ": "
                          << int(ByteAt(result, x, y, c)) << " instead of " << int(expected);
        }
      }
    }
    EXPECT_EQ(0, mismatches);
  }
}

TEST(ImageCombinationTest, OutsideTheFirstBandTheSecondShowsByRule) {
  // Constant pictures make the expected value depend on the region alone, not on the position
  // within it.
  const Picture first = MakePicture(100, 50, [](int, int, int) { return std::uint8_t{90}; });
  const Picture second = MakePicture(60, 80, [](int, int, int) { return std::uint8_t{201}; });
  const struct {
    CombineRule rule;
    int expected;  // at column 50, row 5: black against 201
  } cases[] = {{CombineRule::kAdd, 201}, {CombineRule::kOr, 201},  {CombineRule::kMax, 201},
               {CombineRule::kAverage, 100}, {CombineRule::kSub, 0}, {CombineRule::kAnd, 0},
               {CombineRule::kMin, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    Picture result;
    ASSERT_TRUE(CombinePictures(first.View(), second.View(), c.rule, &result));
    // These rows are the outermost ones and the two that border the first picture's band of 15 to
    // 64, so a band shifted by one row fails.
    for (int row : {0, 14, 65, 79}) EXPECT_EQ(c.expected, ByteAt(result, 50, row, 1)) << "row " << row;
    // Beside the second picture the first stays as it is, the black around both stays black.
    EXPECT_EQ(90, ByteAt(result, 10, 30, 0));
    // Column 10 is left of the second picture, which starts at column 20, and row 5 is below the
    // first.
    EXPECT_EQ(0, ByteAt(result, 10, 5, 0));
  }
}

TEST(ImageCombinationTest, SpareRowsAndColumnsLieAboveAndRight) {
  const auto white = [](int, int, int) { return std::uint8_t{255}; };
  // The offsets round down: with 5 against 2 columns, (5 - 2) / 2 = 1 lies on the left and 2 on
  // the right. With 3 against 2 rows, the offset is 0 and the spare row lies above.
  const struct {
    int w1, h1, w2, h2;
    int left, bottom;  // where the smaller second picture lands
  } cases[] = {
      {5, 3, 2, 2, 1, 0},  // one spare row (above) and three spare columns (one left, two right)
      {4, 4, 4, 2, 0, 1},  // two rows lower: one row above the bottom edge
      {7, 7, 7, 7, 0, 0},  // the same size: no offset
      {6, 5, 3, 2, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w1 << "x" << c.h1 << " with " << c.w2 << "x" << c.h2);
    // A black first picture under kOr leaves the second as it is, so 255 marks exactly where it
    // landed.
    const Picture first = MakePicture(c.w1, c.h1, [](int, int, int) { return std::uint8_t{0}; });
    const Picture second = MakePicture(c.w2, c.h2, white);
    Picture result;
    ASSERT_TRUE(CombinePictures(first.View(), second.View(), CombineRule::kOr, &result));
    for (int y = 0; y < result.height; ++y)
      for (int x = 0; x < result.width; ++x) {
        const bool covered = x >= c.left && x < c.left + c.w2 && y >= c.bottom && y < c.bottom + c.h2;
        EXPECT_EQ(covered ? 255 : 0, ByteAt(result, x, y, 2)) << x << "," << y;
      }
    // Row padding of the result is zero whatever the pictures' padding held.
    const std::uint64_t stride = RowStride24(result.width);
    // The widths 5, 7 and 6 have 1, 3 and 2 padding bytes per row; width 4 has none, and the inner
    // loop does not run for it.
    for (int y = 0; y < result.height; ++y)
      for (std::uint64_t i = result.width * 3u; i < stride; ++i) EXPECT_EQ(0, result.bits[y * stride + i]);
  }
}

// The result is 9 x 11, with each picture supplying one of the larger sides. Comparing whole
// blocks includes the padding bytes, so those have to repeat as well.
TEST(ImageCombinationTest, CombiningAgainGivesTheSameResult) {
  const Picture first = MakePicture(9, 4, FirstByte);
  const Picture second = MakePicture(3, 11, SecondByte);
  Picture once, twice;
  ASSERT_TRUE(CombinePictures(first.View(), second.View(), CombineRule::kSub, &once));
  ASSERT_TRUE(CombinePictures(first.View(), second.View(), CombineRule::kSub, &twice));
  EXPECT_EQ(once.bits, twice.bits);
}

// Stride and block size are checked apart because they refuse different things. A width of 10
// keeps its stride of 32 even when the height is 0 or negative and the block is 0. The stride
// itself knows no cap: the largest int gives over 6 GB for one row, and only the block size turns
// that into 0.
TEST(ImageCombinationTest, StrideAndBlockSizes) {
  const struct {
    std::int64_t width, height;
    std::uint64_t stride, bytes;
  } cases[] = {
      {1, 1, 4, 4},
      {4, 2, 12, 24},
      {5, 3, 16, 48},
      {100, 80, 300, 24000},
      {0, 10, 0, 0},
      {-3, 10, 0, 0},
      {10, 0, 32, 0},
      {10, -1, 32, 0},
      {30000, 30000, 90000, 0},  // 2.7 GB: over the cap
      {std::numeric_limits<int>::max(), 1, 6442450944ull, 0},
      {std::numeric_limits<std::int64_t>::max() / 24, 1, 1152921504606846976ull, 0},
      // The cap itself is allowed, a row more is not.
      {1, static_cast<std::int64_t>(kMaxPictureBytes / 4), 4, kMaxPictureBytes},
      {1, static_cast<std::int64_t>(kMaxPictureBytes / 4) + 1, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(c.stride, RowStride24(c.width));
    EXPECT_EQ(c.bytes, PictureBytes24(c.width, c.height));
  }
}

TEST(ImageCombinationTest, RefusesPicturesWithoutPixelsAndResultsOverTheCap) {
  const Picture small = MakePicture(3, 3, FirstByte);
  // Each of the two long pictures is small, 300000 and 400000 bytes, but together they ask for
  // 100000 rows of 300000 bytes, far over the cap.
  const Picture wide = MakePicture(100000, 1, FirstByte);
  const Picture tall = MakePicture(1, 100000, SecondByte);
  // The views borrow from the pictures above, which outlive them. The cases with a bad side still
  // carry a valid pointer, so the side alone must cause the refusal.
  const struct {
    const char* name;
    PictureView first, second;
  } cases[] = {
      {"no first bits", PictureView{3, 3, nullptr}, small.View()},
      {"no second bits", small.View(), PictureView{3, 3, nullptr}},
      {"zero width", PictureView{0, 3, small.bits.data()}, small.View()},
      {"negative height", small.View(), PictureView{3, -3, small.bits.data()}},
      {"result of 100000 x 100000", wide.View(), tall.View()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture result;
    // Recognisable values are planted so that a write to the result on a refused call shows up.
    result.width = 7;
    result.bits.assign(5, 9);
    EXPECT_FALSE(CombinePictures(c.first, c.second, CombineRule::kAdd, &result));
    EXPECT_EQ(7, result.width);
    EXPECT_EQ(5u, result.bits.size());
  }
  // Both pictures are valid here, so the null result is the only ground for refusal.
  EXPECT_FALSE(CombinePictures(small.View(), small.View(), CombineRule::kAdd, nullptr));
}

}  // namespace
}  // namespace mosaicor
