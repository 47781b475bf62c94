// The shared picture operations in the Zentra5 forms: face tracking at a steady pace.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drivers/usbcamera/picture/face_tracking.h"

namespace zentra5::picture {
namespace {

using usbcamera::picture::FaceTracker;
using usbcamera::picture::SteadyPace;
using usbcamera::picture::ZoomWindow;

// A grey picture with skin colour over the whole of cell `cell`.
std::vector<std::uint8_t> FaceInCell(int width, int height, int cell) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 120);
  const int cellWidth = width / 3, cellHeight = height / 3;
  for (int y = cell / 3 * cellHeight; y < (cell / 3 + 1) * cellHeight; ++y) {
    for (int x = cell % 3 * cellWidth; x < (cell % 3 + 1) * cellWidth; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = 140, p[1] = 150, p[2] = 180;  // B, G, R
    }
  }
  return rgb;
}

TEST(Zentra5FaceTracking, LooksEveryHundredFramesAndStepsByFourOrTwo) {
  struct Case {
    int width, step;
  };
  for (const Case c : {Case{640, 4}, Case{320, 2}}) {
    SCOPED_TRACE(c.width);
    const int height = c.width * 3 / 4;
    const std::vector<std::uint8_t> left = FaceInCell(c.width, height, 3), right = FaceInCell(c.width, height, 5);
    FaceTracker tracker;
    ZoomWindow z = tracker.Step(left.data(), c.width, height, SteadyPace(c.width));
    EXPECT_EQ(tracker.Cell(), 3);
    EXPECT_EQ(tracker.Countdown(), 100);
    EXPECT_EQ(z.marginH, 2 * c.step);
    // The face moves at once, but the next look comes only after the hundred frames.
    for (int frame = 1; frame <= 100; ++frame) {
      z = tracker.Step(right.data(), c.width, height, SteadyPace(c.width));
      ASSERT_EQ(tracker.TrackingState(), FaceTracker::State::MovingIn) << frame;
    }
    z = tracker.Step(right.data(), c.width, height, SteadyPace(c.width));
    EXPECT_EQ(tracker.TrackingState(), FaceTracker::State::MovingOut);
    EXPECT_EQ(tracker.Countdown(), 100);
  }
}

}  // namespace
}  // namespace zentra5::picture
