/*
 * Runs a YUV 4:2:2 picture through the white-balance gains and gamma curves, in place. Each pixel
 * pair shares one U and one V, so both pixels are converted to RGB with the same chroma, treated,
 * and converted back; their two new chroma values are then averaged into the shared sample.
 */
#include "sim/zentra3/frames/colour_stage.h"

#include <algorithm>
#include <cmath>

namespace sim::zentra3 {
namespace {

int Sample(double value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); }

struct Rgb {
  int r, g, b;
};

// Chroma is centred on 128, so a grey pixel (u = v = 128) gives r = g = b = y.
Rgb ToRgb(int y, int u, int v) {
  const double cu = u - 128.0, cv = v - 128.0;
  return {Sample(y + 1.402 * cv), Sample(y - 0.344136 * cu - 0.714136 * cv), Sample(y + 1.772 * cu)};
}

// Sample 255 becomes level 1023 and entry 511, the last of the curve, so samples must already lie
// in 0..255.
int Curve(const std::optional<std::array<std::uint8_t, GammaMemory::kEntries>>& curve, int sample) {
  if (!curve) return sample;
  const int level = sample * 1023 / 255;  // the sensor's ten-bit level
  return (*curve)[static_cast<std::size_t>(level / 2)];
}

Rgb Treat(const ColourStage& stage, Rgb p) {
  // The gains come before the curves, and the cap at 255 keeps the curve index inside the table.
  // With gain 80 a red of 200 becomes 250; a red of 220 would be 275 and stops at 255.
  p.r = std::min(p.r * stage.redGain / 64, 255);
  p.b = std::min(p.b * stage.blueGain / 64, 255);
  return {Curve(stage.curves[0], p.r), Curve(stage.curves[1], p.g), Curve(stage.curves[2], p.b)};
}

}  // namespace

void ApplyColourStage(const ColourStage& stage, YuvPicture& picture) {
  if (stage.Neutral()) return;
  const int half = picture.width / 2;
  for (int row = 0; row < picture.height; ++row) {
    std::uint8_t* y = picture.Y() + static_cast<std::size_t>(row) * picture.width;
    std::uint8_t* u = picture.U() + static_cast<std::size_t>(row) * half;
    std::uint8_t* v = picture.V() + static_cast<std::size_t>(row) * half;
    for (int pair = 0; pair < half; ++pair) {
      double uSum = 0, vSum = 0;
      for (int k = 0; k < 2; ++k) {
        // Both passes must read the old u[pair] and v[pair], which is why the new chroma is stored
        // only after the loop.
        const Rgb p = Treat(stage, ToRgb(y[2 * pair + k], u[pair], v[pair]));
        y[2 * pair + k] = static_cast<std::uint8_t>(Sample(0.299 * p.r + 0.587 * p.g + 0.114 * p.b));
        uSum += 128.0 - 0.168736 * p.r - 0.331264 * p.g + 0.5 * p.b;
        vSum += 128.0 + 0.5 * p.r - 0.418688 * p.g - 0.081312 * p.b;
      }
      u[pair] = static_cast<std::uint8_t>(Sample(uSum / 2));
      v[pair] = static_cast<std::uint8_t>(Sample(vSum / 2));
    }
  }
}

}  // namespace sim::zentra3
