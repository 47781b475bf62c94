#pragma once
// The conversion of the decoded picture to RGB24 by the JFIF equations in 16-bit fixed point.
// Brightness, contrast, saturation, hue and gamma are the camera's own work, so no tables or
// offsets take part.
#include <cstdint>

namespace zentra5::picture {

// One pixel: B = (Y * 65536 + 116129 * Cb - 14864512) >> 16,
// G = (Y * 65536 + 8877312 - 46801 * Cr - 22553 * Cb) >> 16,
// R = (Y * 65536 + 91881 * Cr - 11760768) >> 16, each limited to 0..255.
struct Bgr {
  std::uint8_t b, g, r;
};
Bgr JfifPixel(int y, int cb, int cr);

// Converts the planes (Y width x height, then Cb and Cr width / 2 x height, rows top to bottom)
// into RGB24 rows of width * 3 bytes, bottom row first, each pixel blue, green, red; each pair
// of pixels shares its Cb and Cr. The width must be even; `rgb` holds width * height * 3 bytes.
void ConvertToRgb24(const std::uint8_t* planes, int width, int height, std::uint8_t* rgb);

}  // namespace zentra5::picture
