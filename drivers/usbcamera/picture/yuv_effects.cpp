/*
 * Changes a planar picture in place, either by effect number or by flips. The planes lie one after
 * another and are found from width and height alone, so the buffer must hold 2 x width x height
 * bytes for an even width. Only the reliefs need a second buffer, because they read neighbours
 * that they also overwrite. FlipsInForce turns a sensor code and the settings into the Flips that
 * ApplyFlips carries out.
 */
#include "drivers/usbcamera/picture/yuv_effects.h"

#include <algorithm>
#include <cstring>

namespace usbcamera::picture {
namespace {

constexpr int kNegative = 1, kGreyRelief = 2, kColourRelief = 3, kBlackAndWhite = 4;

// 128 is the zero point of both colour differences, so this leaves a grey picture. At 640 x 480
// the fill starts at byte 307200 and covers 2 x 320 x 480 = 307200 bytes.
void NeutralChroma(std::uint8_t* planes, int width, int height) {
  const std::size_t luma = static_cast<std::size_t>(width) * height;
  std::memset(planes + luma, 128, 2 * static_cast<std::size_t>(width / 2) * height);
}

// The weights add up to zero, so a flat area gives k = 0 and comes out as 150. Columns x - 1 to x
// + 1 are read, so x must not be an outer column.
int Relief(const std::uint8_t* p, const std::uint8_t* c, const std::uint8_t* n, int x) {
  int k = -p[x] - 2 * p[x + 1] + c[x - 1] + c[x] - c[x + 1] + 2 * n[x - 1];
  if (k < 128) {
    k += 150;
  } else if (k > 128 && k < 192) {
    k += 64;
  }
  return std::clamp(k, 0, 255);
}

void ApplyRelief(std::uint8_t* y, int width, int height, bool colour, std::span<std::uint8_t> luma) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height;
  // Without the copy, the row above and the pixel to the left would already hold relief values.
  // The outer rows and columns keep their luminance.
  std::memcpy(luma.data(), y, bytes);
  for (int row = 1; row + 1 < height; ++row) {
    const std::uint8_t* p = luma.data() + static_cast<std::size_t>(row - 1) * width;
    const std::uint8_t* c = p + width;
    const std::uint8_t* n = c + width;
    std::uint8_t* out = y + static_cast<std::size_t>(row) * width;
    for (int x = 1; x + 1 < width; ++x) {
      const int r = Relief(p, c, n, x);
      // Colour relief adds the original back around 128: a flat area of 100 gives 150 + 100 - 128
      // = 122.
      out[x] = static_cast<std::uint8_t>(colour ? std::clamp(r + c[x] - 128, 0, 255) : r);
    }
  }
}

void ReverseRows(std::uint8_t* plane, int width, int height) {
  for (int row = 0; row < height; ++row) {
    std::uint8_t* r = plane + static_cast<std::size_t>(row) * width;
    std::reverse(r, r + width);
  }
}

void ReverseRowOrder(std::uint8_t* plane, int width, int height) {
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(plane + static_cast<std::size_t>(top) * width, plane + static_cast<std::size_t>(top + 1) * width,
                     plane + static_cast<std::size_t>(bottom) * width);
  }
}

}  // namespace

void ApplyYuvEffect(std::uint8_t* planes, int width, int height, int index, std::span<std::uint8_t> luma) {
  const std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
  switch (index) {
    case kNegative:
      for (std::size_t i = 0; i < lumaBytes; ++i) planes[i] = static_cast<std::uint8_t>(255 - planes[i]);
      break;
    case kGreyRelief:
    case kColourRelief:
      if (luma.size() < lumaBytes) break;
      ApplyRelief(planes, width, height, index == kColourRelief, luma);
      if (index == kGreyRelief) NeutralChroma(planes, width, height);
      break;
    case kBlackAndWhite:
      NeutralChroma(planes, width, height);
      break;
    default:
      break;
  }
}

Flips FlipsInForce(int sensorCode, bool flipH, bool flipV) {
  switch (sensorCode) {
    case 3:
    case 4:
    case 23: return {};
    case 6: return {!flipH, flipV};
    case 22: return {!flipH, !flipV};
    default: return {flipH, flipV};
  }
}

void ApplyFlips(std::uint8_t* planes, int width, int height, Flips flips) {
  if (width != 640 && width != 320) return;
  struct Plane {
    std::uint8_t* start;
    int width;
  };
  const std::size_t luma = static_cast<std::size_t>(width) * height;
  const std::size_t chroma = luma / 2;
  const Plane planesOf[3] = {{planes, width}, {planes + luma, width / 2}, {planes + luma + chroma, width / 2}};
  for (const Plane& p : planesOf) {
    const std::size_t bytes = static_cast<std::size_t>(p.width) * height;
    if (flips.horizontal && flips.vertical) {
      // Reversing the whole plane reverses each row and the row order in one pass.
      std::reverse(p.start, p.start + bytes);
    } else if (flips.horizontal) {
      ReverseRows(p.start, p.width, height);
    } else if (flips.vertical) {
      ReverseRowOrder(p.start, p.width, height);
    }
  }
}

}  // namespace usbcamera::picture
