/*
 * Turns planar YUV 4:2:2 into bottom-up BGR with integers alone. The chroma terms are worked out
 * once for a pair of pixels, then each pixel adds its own scaled luma and limits the sums to
 * bytes. The single-pixel and whole-picture conversions share these helpers, so they agree
 * exactly.
 */
#include "drivers/zentra5/picture/jfif_conversion.h"

#include <cstddef>

namespace zentra5::picture {
namespace {

// The chroma terms of one pair of pixels, with the rounding constants folded in; every sum stays
// well inside 32 bits (at most 255 * 65536 + 116129 * 255).
struct ChromaTerms {
  std::int32_t b, g, r;
};
// Each constant is 128 times its factors, as 116129 * 128 = 14864512, so Cb = Cr = 128 gives three
// zero terms and a grey pixel.
inline ChromaTerms Terms(int cb, int cr) {
  return {116129 * cb - 14864512, 8877312 - 46801 * cr - 22553 * cb, 91881 * cr - 11760768};
}

// Y = Cb = 255 gives (16711680 + 14748383) >> 16 = 480 for blue, limited to 255.
inline std::uint8_t Limit(std::int32_t scaled) {
  const std::int32_t value = scaled >> 16;  // arithmetic: a negative sum stays negative
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline void Put(std::uint8_t* out, int y, const ChromaTerms& t) {
  const std::int32_t luma = y * 65536;
  out[0] = Limit(luma + t.b);
  out[1] = Limit(luma + t.g);
  out[2] = Limit(luma + t.r);
}

}  // namespace

Bgr JfifPixel(int y, int cb, int cr) {
  std::uint8_t out[3];
  Put(out, y, Terms(cb, cr));
  return {out[0], out[1], out[2]};
}

void ConvertToRgb24(const std::uint8_t* planes, int width, int height, std::uint8_t* rgb) {
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::uint8_t* const cbPlane = planes + w * h;
  const std::uint8_t* const crPlane = cbPlane + w / 2 * h;
  for (std::size_t row = 0; row < h; ++row) {
    // Output row 0 of a 480-row picture reads source row 479.
    const std::size_t source = h - 1 - row;
    const std::uint8_t* y = planes + source * w;
    const std::uint8_t* cb = cbPlane + source * (w / 2);
    const std::uint8_t* cr = crPlane + source * (w / 2);
    std::uint8_t* out = rgb + row * w * 3;
    for (std::size_t pair = 0; pair < w / 2; ++pair, y += 2, out += 6) {
      const ChromaTerms terms = Terms(cb[pair], cr[pair]);
      Put(out, y[0], terms);
      Put(out + 3, y[1], terms);
    }
  }
}

}  // namespace zentra5::picture
