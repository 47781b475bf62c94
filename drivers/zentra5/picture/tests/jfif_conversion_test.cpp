// The JFIF conversion in fixed point: every Y, Cb and Cr against the equations computed in 64
// bits, the picture's rows turned bottom first, and the pairs of pixels sharing their chroma.
#include "drivers/zentra5/picture/jfif_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zentra5::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The equations as written, in 64 bits with floor division, then limited.
std::uint8_t Reference(std::int64_t scaled) {
  std::int64_t value = scaled / 65536;
  if (scaled % 65536 != 0 && scaled < 0) --value;
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}
Bgr ReferencePixel(std::int64_t y, std::int64_t cb, std::int64_t cr) {
  return {Reference(y * 65536 + 116129 * cb - 14864512), Reference(y * 65536 + 8877312 - 46801 * cr - 22553 * cb),
          Reference(y * 65536 + 91881 * cr - 11760768)};
}

TEST(JfifConversion, EveryYCbCrMatchesTheEquationsIn64Bits) {
  // One picture per Cb: 256 rows (one per Cr) of 256 pixels (one per Y), each pair sharing the
  // row's Cb and Cr.
  constexpr int kWidth = 256, kHeight = 256;
  Bytes planes(kWidth * kHeight * 2), rgb(kWidth * kHeight * 3);
  for (int cb = 0; cb < 256; ++cb) {
    for (int row = 0; row < kHeight; ++row) {
      for (int x = 0; x < kWidth; ++x) planes[row * kWidth + x] = static_cast<std::uint8_t>(x);
      for (int pair = 0; pair < kWidth / 2; ++pair) {
        planes[kWidth * kHeight + row * (kWidth / 2) + pair] = static_cast<std::uint8_t>(cb);
        planes[kWidth * kHeight * 3 / 2 + row * (kWidth / 2) + pair] = static_cast<std::uint8_t>(row);
      }
    }
    ConvertToRgb24(planes.data(), kWidth, kHeight, rgb.data());
    for (int cr = 0; cr < 256; ++cr) {
      const std::uint8_t* out = &rgb[(kHeight - 1 - cr) * kWidth * 3];  // bottom row first
      for (int y = 0; y < 256; ++y, out += 3) {
        const Bgr expected = ReferencePixel(y, cb, cr);
        if (out[0] != expected.b || out[1] != expected.g || out[2] != expected.r) {
          FAIL() << "Y " << y << " Cb " << cb << " Cr " << cr << ": " << int{out[0]} << " " << int{out[1]} << " "
                 << int{out[2]} << ", expected " << int{expected.b} << " " << int{expected.g} << " "
                 << int{expected.r};
        }
      }
    }
  }
}

TEST(JfifConversion, TheEndsOfTheRange) {
  struct Case {
    int y, cb, cr;
    Bgr bgr;
  };
  const Case cases[] = {
      {0, 128, 128, {0, 0, 0}},
      {255, 128, 128, {255, 255, 255}},
      {128, 128, 255, {128, 37, 255}},  // red limited to 255
      {0, 0, 0, {0, 135, 0}},
      {255, 255, 255, {255, 120, 255}},
  };
  for (const Case& c : cases) {
    const Bgr got = JfifPixel(c.y, c.cb, c.cr);
    EXPECT_EQ(got.b, c.bgr.b) << c.y << " " << c.cb << " " << c.cr;
    EXPECT_EQ(got.g, c.bgr.g) << c.y << " " << c.cb << " " << c.cr;
    EXPECT_EQ(got.r, c.bgr.r) << c.y << " " << c.cb << " " << c.cr;
  }
}

TEST(JfifConversion, BothWindowsComeOutBottomRowFirstWithPairsSharingTheirChroma) {
  for (const int width : {640, 320}) {
    SCOPED_TRACE(width);
    const int height = width * 3 / 4;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    Bytes planes(pixels * 2);
    for (std::size_t i = 0; i < pixels; ++i) planes[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < pixels / 2; ++i) {
      planes[pixels + i] = static_cast<std::uint8_t>(i * 3);
      planes[pixels * 3 / 2 + i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
    Bytes rgb(pixels * 3);
    ConvertToRgb24(planes.data(), width, height, rgb.data());
    for (const int row : {0, 1, height / 2, height - 1}) {
      for (const int x : {0, 1, 2, width - 1}) {
        const std::size_t source = static_cast<std::size_t>(height - 1 - row) * width + x;
        const std::size_t chroma = source / 2;  // rows of width / 2 chroma samples
        const Bgr expected = ReferencePixel(planes[source], planes[pixels + chroma], planes[pixels * 3 / 2 + chroma]);
        const std::uint8_t* out = &rgb[(static_cast<std::size_t>(row) * width + x) * 3];
        EXPECT_EQ(out[0], expected.b) << row << " " << x;
        EXPECT_EQ(out[1], expected.g) << row << " " << x;
        EXPECT_EQ(out[2], expected.r) << row << " " << x;
      }
    }
  }
}

}  // namespace
}  // namespace zentra5::picture
