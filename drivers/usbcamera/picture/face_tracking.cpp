/*
 * Finds the ninth of the picture with the most skin-coloured pixels and steers a zoom window
 * towards it, a small step per call. FaceTracker::Step detects only when its countdown has run
 * out; between detections it carries on the current movement. Moving in first enlarges and then
 * pans; moving out undoes both together.
 */
#include "drivers/usbcamera/picture/face_tracking.h"

#include <algorithm>
#include <cstdlib>

namespace usbcamera::picture {
namespace {

// Stops at zero instead of passing it: -3 with step 4 gives 0.
int MoveTowardsZero(int value, int step) {
  return value > 0 ? std::max(value - step, 0) : std::min(value + step, 0);
}

}  // namespace

bool IsSkinPixel(int r, int g, int b) {
  const int spread = std::max({r, g, b}) - std::min({r, g, b});
  const bool daylight = r >= 96 && g > 40 && b > 20 && spread > 15 && std::abs(r - g) > 15 && g < r && b < r;
  const bool flash = r > 220 && g > 210 && b > 170 && std::abs(r - g) <= 14 && b < r && b < g;
  // The last condition also rejects strongly coloured pixels: 200, 120, 90 passes the daylight
  // rule but differs by 80 and 110.
  return (daylight || flash) && (r - g <= 30 || r - b <= 50);
}

// Returns the cell, counted along the stored rows, or -1 when no count exceeds the threshold. On
// equal counts the earlier cell wins. Pixels are stored blue first.
int DetectFaceCell(const std::uint8_t* rgb, int width, int height) {
  const int cellWidth = width / 3, cellHeight = height / 3;
  int best = -1, bestCount = width == 640 ? 3000 : 750;
  for (int cell = 0; cell < 9; ++cell) {
    const int top = (cell / 3) * cellHeight, left = (cell % 3) * cellWidth;
    int count = 0;
    for (int y = top; y < top + cellHeight; ++y) {
      const std::uint8_t* p = rgb + (static_cast<std::size_t>(y) * width + left) * 3;
      for (int x = 0; x < cellWidth; ++x, p += 3) count += IsSkinPixel(p[2], p[1], p[0]) ? 1 : 0;
    }
    if (count > bestCount) {
      bestCount = count;
      best = cell;
    }
  }
  return best;
}

TrackingPace PaceForExposureBand(int exposureBand, int width) {
  const bool large = width == 640;
  return {exposureBand <= 4 ? 100 : exposureBand <= 12 ? 50 : 20, exposureBand > 7 ? (large ? 8 : 4) : (large ? 4 : 2)};
}

TrackingPace SteadyPace(int width) { return {100, width == 640 ? 4 : 2}; }

ZoomWindow FaceTracker::Step(const std::uint8_t* rgb, int width, int height, TrackingPace pace) {
  const bool large = width == 640;
  // A countdown of 100 means 100 calls without detection, then one with it.
  if (countdown_ > 0) {
    --countdown_;
  } else {
    const int cell = DetectFaceCell(rgb, width, height);
    countdown_ = pace.countdown;
    if (cell != cell_) {
      // The cell being tracked changes only once the zoom is out: moving out ends with a new
      // detection, which then moves in on the face where it now is.
      if (amount_ > 0) {
        state_ = State::MovingOut;
      } else {
        // The middle cell needs no panning and -1 has no target, so neither starts a zoom.
        state_ = cell == 4 || cell == -1 ? State::Idle : State::MovingIn;
        amount_ = offsetX_ = offsetY_ = 0;
        cell_ = cell;
      }
    }
  }
  const int c = pace.step;
  const int maximum = large ? 224 : 96;
  switch (state_) {
    case State::Idle: break;
    case State::MovingIn:
      if (amount_ < maximum) {
        // At width 640 with step 4 the amount grows by 8 and reaches 224 after 28 calls; panning
        // begins on the call after that.
        amount_ = std::min(amount_ + 2 * c, maximum);
      } else {
        // Per cell: the direction of the window in X (right) and Y (towards the bottom).
        static constexpr int kDirection[9][2] = {{-1, 1}, {0, 1},  {1, 1},  {-1, 0}, {0, 0},
                                                 {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
        const int half = amount_ / 2;
        if (cell_ >= 0) {
          offsetX_ = std::clamp(offsetX_ + kDirection[cell_][0] * c, -half, half);
          offsetY_ = std::clamp(offsetY_ + kDirection[cell_][1] * c, -half, half);
        }
      }
      break;
    case State::MovingOut:
      offsetX_ = MoveTowardsZero(offsetX_, c);
      offsetY_ = MoveTowardsZero(offsetY_, c);
      // The amount shrinks twice as fast as the offsets, so an offset never exceeds half the
      // amount on the way out.
      amount_ = std::max(amount_ - 2 * c, 0);
      if (amount_ == 0) {
        state_ = State::Idle;
        // Lets the next call detect at once.
        countdown_ = 0;
      }
      break;
  }
  return Zoom();
}

}  // namespace usbcamera::picture
