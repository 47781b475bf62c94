/*
 * Draws the simulated slide: an engraved ruler on unevenly lit glass. The constructor derives the
 * ruler's geometry from the window size, and Render tests every pixel against that geometry
 * through TickCount, TickColumn and TickTop. Texture and noise come from a hash of position and
 * seed, so the same frame number and size give the same picture again.
 */
#include "sim/zentra3/frames/scene.h"

#include <algorithm>
#include <cmath>

namespace sim::zentra3 {
namespace {

// A repeatable pseudo-random value 0..255 for a position and a seed.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h & 0xFF;
}

std::uint8_t ToSample(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

StageMicrometerScene::StageMicrometerScene(int width, int height)
    : width_(width),
      height_(height),
      tickSpacing_(std::max(2, kTickSpacingAt640 * width / 640)),
      tickWidth_(std::max(1, 2 * width / 640)),
      firstTick_(tickSpacing_ * 2),
      baseLine_(height / 2),
      lineThickness_(std::max(1, 3 * width / 640)) {}

// Leaves two spacings free at the right as at the left. For width 640 the last tick starts at 608,
// giving (608 - 32) / 16 + 1 = 37 ticks; width 320 also gives 37.
int StageMicrometerScene::TickCount() const {
  const int lastStart = width_ - tickSpacing_ * 2;
  return lastStart < firstTick_ ? 0 : (lastStart - firstTick_) / tickSpacing_ + 1;
}

int StageMicrometerScene::TickTop(int n) const {
  // With 480 rows the lengths are 96, 60 and 34. Tick 0 counts as a tenth tick and is long.
  const int length = n % 10 == 0 ? height_ / 5 : n % 5 == 0 ? height_ / 8 : height_ / 14;
  return baseLine_ - length;
}

YuvPicture StageMicrometerScene::Render(int frame) const {
  YuvPicture picture;
  picture.width = width_;
  picture.height = height_;
  picture.planes.resize(static_cast<std::size_t>(width_) * height_ * 2);
  const double cx = width_ / 2.0;
  const double cy = height_ / 2.0;
  const double radius = std::sqrt(cx * cx + cy * cy);
  const int ticks = TickCount();
  // Adding 1 keeps frame 0 off seed 0, which the glass texture uses.
  const std::uint32_t noiseSeed = static_cast<std::uint32_t>(frame) + 1;

  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Lit glass: brighter in the middle of the field, with slow blotches and fine grain.
      const double r = std::hypot(x - cx, y - cy) / radius;
      // Falls from 205 in the centre to 160 in the corners, where r is 1.
      double light = 205 - 45 * r * r;
      light += 6 * std::sin(x * 0.045 + std::sin(y * 0.031) * 2.0) * std::cos(y * 0.052);
      // Dividing by 3 gives each 3 x 3 cell one value, and the fixed seed keeps the texture still
      // from frame to frame.
      light += static_cast<int>(Hash(x / 3, y / 3, 0) % 9) - 4;      // texture of the glass
      light += static_cast<int>(Hash(x, y, noiseSeed) % 5) - 2;       // sensor noise
      // The engraved ruler: dark base line and ticks.
      bool ink = y >= baseLine_ && y < baseLine_ + lineThickness_ && x >= firstTick_ &&
                 ticks > 0 && x < TickColumn(ticks - 1) + tickWidth_;
      // Ticks stand on the base line and reach upwards. The test on x also keeps the tick number
      // below from being negative.
      if (!ink && y < baseLine_ && x >= firstTick_) {
        const int n = (x - firstTick_) / tickSpacing_;
        ink = n < ticks && x - TickColumn(n) < tickWidth_ && y >= TickTop(n);
      }
      if (ink) light = 28 + static_cast<int>(Hash(x, y, noiseSeed) % 7);
      picture.Y()[static_cast<std::size_t>(y) * width_ + x] = ToSample(static_cast<int>(light));
    }
    // A faint warm tint of the illumination, stronger at the edge of the field.
    for (int x = 0; x < width_ / 2; ++x) {
      // One chroma sample covers two columns, so 2 * x is its place in the picture.
      const double r = std::hypot(2 * x - cx, y - cy) / radius;
      const std::size_t at = static_cast<std::size_t>(y) * (width_ / 2) + x;
      picture.U()[at] = ToSample(static_cast<int>(122 - 6 * r));
      picture.V()[at] = ToSample(static_cast<int>(133 + 5 * r));
    }
  }
  return picture;
}

}  // namespace sim::zentra3
