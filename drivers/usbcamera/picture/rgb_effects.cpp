/*
 * Changes a B, G, R picture in place according to the effect index. The tint and single-channel
 * effects work on one pixel at a time and need no second buffer. The edge effect compares
 * neighbouring rows, so it reads from a copy while it overwrites the picture.
 */
#include "drivers/usbcamera/picture/rgb_effects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace usbcamera::picture {
namespace {

constexpr int kEdges = 5, kTint = 6, kBlue = 7, kGreen = 8, kRed = 9;

void Edges(std::uint8_t* rgb, int width, int height, const std::uint8_t* in) {
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  std::memset(rgb, 0, row);
  std::memset(rgb + (height - 1) * row, 0, row);
  for (int y = 0; y + 2 < height; ++y) {
    const std::uint8_t* a = in + y * row;        // row y
    const std::uint8_t* b = in + (y + 2) * row;  // row y + 2
    std::uint8_t* out = rgb + (y + 1) * row;
    std::memset(out, 0, 3);
    std::memset(out + row - 3, 0, 3);
    // Stops 6 bytes early so that i + 6 stays in the row; the last write, at row - 4, ends just
    // before the zeroed last pixel.
    for (std::size_t i = 0; i + 6 < row; ++i) {
      // i is pixel x's channel; i + 6 the same channel of pixel x + 2.
      const int falling = std::abs(b[i + 6] - a[i]);
      const int rising = std::abs(a[i + 6] - b[i]);
      out[i + 3] = static_cast<std::uint8_t>(std::max(falling, rising));
    }
  }
}

}  // namespace

void ApplyRgbEffect(std::uint8_t* rgb, int width, int height, int index, std::span<std::uint8_t> work) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
  switch (index) {
    case kEdges:
      if (work.size() < bytes || width < 3 || height < 3) return;
      std::memcpy(work.data(), rgb, bytes);
      Edges(rgb, width, height, work.data());
      return;
    case kTint:
      for (std::size_t i = 0; i < bytes; i += 3) {
        const std::uint8_t b = rgb[i], g = rgb[i + 1];
        // Adding 56 wraps modulo 256 and so subtracts 200: 201 becomes 1 and 255 becomes 55. Red
        // stays as it is.
        rgb[i] = b <= 200 ? 0 : static_cast<std::uint8_t>(b + 56);
        rgb[i + 1] = g <= 50 ? 0 : static_cast<std::uint8_t>(g - 50);
      }
      return;
    case kBlue:
    case kGreen:
    case kRed:
      for (std::size_t i = 0; i < bytes; i += 3) {
        // Saved before the pixel is cleared; all three effects show the blue value, index 8 for
        // instance at offset 1, the green byte.
        const std::uint8_t b = rgb[i];
        rgb[i] = rgb[i + 1] = rgb[i + 2] = 0;
        rgb[i + (index - kBlue)] = b;
      }
      return;
    default:
      return;
  }
}

}  // namespace usbcamera::picture
