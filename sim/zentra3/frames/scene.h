#pragma once
#include <cstdint>
#include <vector>

namespace sim::zentra3 {

// A picture in the form the chip codes: planar YUV 4:2:2, the Y plane (width x height) followed
// by the U and V planes (width / 2 x height each), rows top to bottom.
struct YuvPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> planes;

  std::uint8_t* Y() { return planes.data(); }
  std::uint8_t* U() { return planes.data() + static_cast<std::size_t>(width) * height; }
  std::uint8_t* V() { return U() + static_cast<std::size_t>(width / 2) * height; }
  const std::uint8_t* Y() const { return planes.data(); }
  const std::uint8_t* U() const { return planes.data() + static_cast<std::size_t>(width) * height; }
  const std::uint8_t* V() const { return U() + static_cast<std::size_t>(width / 2) * height; }
};

// What the simulated sensor sees: a stage micrometer under the microscope. A horizontal ruler
// across the middle of the field with fine ticks at a fixed spacing (every fifth tick longer,
// every tenth longer still), on a lit glass background with texture and a little sensor noise
// that changes from frame to frame. The field of view is the same for both sensor windows, so
// the tick spacing in pixels halves on the 320 x 240 window.
class StageMicrometerScene {
 public:
  // Tick spacing on the 640-pixel-wide window; one tick is 10 micrometres on the slide.
  static constexpr int kTickSpacingAt640 = 16;
  static constexpr double kMicrometresPerTick = 10.0;

  StageMicrometerScene(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int TickSpacing() const { return tickSpacing_; }
  // Column of the left edge of tick number n (n = 0 is the first, at the left).
  int TickColumn(int n) const { return firstTick_ + n * tickSpacing_; }
  int TickWidth() const { return tickWidth_; }
  int TickCount() const;
  // Rows of the ruler's base line (its top row) and of the top of short, middle and long ticks.
  int BaseLineRow() const { return baseLine_; }
  int TickTop(int n) const;

  // The picture of frame `frame`: the same slide, with the frame's own sensor noise.
  YuvPicture Render(int frame) const;

 private:
  int width_;
  int height_;
  int tickSpacing_;
  int tickWidth_;
  int firstTick_;
  int baseLine_;
  int lineThickness_;
};

}  // namespace sim::zentra3
