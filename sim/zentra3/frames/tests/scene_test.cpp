/*
 * Renders the scene and reads pixels back at the positions the scene itself reports, so that
 * drawing and geometry are checked against each other. Luma below 50 counts as ink and above 120
 * as a light gap. The tick pattern is checked in two window sizes, the tick lengths and the noise
 * in one each.
 */
#include "sim/zentra3/frames/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sim::zentra3 {
namespace {

std::uint8_t LumaAt(const YuvPicture& picture, int x, int y) {
  return picture.Y()[static_cast<std::size_t>(y) * picture.width + x];
}

// The expected spacing is in pixels and scales with the window: 16 at 640 wide, 8 at 320.
struct WindowCase {
  int width;
  int height;
  int spacing;
};

class SceneWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(SceneWindows, TicksAreDarkAtTheirSpacingAndTheGapsAreLight) {
  const WindowCase c = GetParam();
  const StageMicrometerScene scene(c.width, c.height);
  ASSERT_EQ(scene.TickSpacing(), c.spacing);
  const YuvPicture picture = scene.Render(0);
  ASSERT_EQ(picture.planes.size(), static_cast<std::size_t>(c.width) * c.height * 2);
  ASSERT_GT(scene.TickCount(), 20);
  const int row = scene.BaseLineRow() - 2;  // every tick reaches this row
  for (int n = 0; n < scene.TickCount(); ++n) {
    const int x = scene.TickColumn(n);
    ASSERT_EQ(x, scene.TickColumn(0) + n * c.spacing);
    EXPECT_LT(LumaAt(picture, x, row), 50) << "tick " << n;
    // Samples halfway to the next tick, 8 pixels on at a spacing of 16. The last tick is included,
    // so the picture needs that much room to its right.
    EXPECT_GT(LumaAt(picture, x + c.spacing / 2, row), 120) << "gap after tick " << n;
  }
  // The base line joins the ticks.
  EXPECT_LT(LumaAt(picture, scene.TickColumn(0) + c.spacing / 2, scene.BaseLineRow()), 50);
}

INSTANTIATE_TEST_SUITE_P(Windows, SceneWindows,
                         ::testing::Values(WindowCase{640, 480, 16}, WindowCase{320, 240, 8}));

TEST(Scene, EveryFifthTickIsLongerAndEveryTenthLongest) {
  const StageMicrometerScene scene(640, 480);
  const YuvPicture picture = scene.Render(0);
  auto inkedAt = [&](int n, int y) { return LumaAt(picture, scene.TickColumn(n), y) < 50; };
  // Rows count downwards and ticks rise from the base line, so a longer tick has a smaller top.
  // One row below the top of tick 10, tick 5 has no ink yet.
  const int longRow = scene.TickTop(10) + 1;
  const int middleRow = scene.TickTop(5) + 1;
  EXPECT_TRUE(inkedAt(0, longRow));
  EXPECT_TRUE(inkedAt(10, longRow));
  EXPECT_FALSE(inkedAt(5, longRow));
  EXPECT_TRUE(inkedAt(5, middleRow));
  EXPECT_FALSE(inkedAt(4, middleRow));
  EXPECT_FALSE(inkedAt(0, scene.TickTop(0) - 1));
}

TEST(Scene, BackgroundHasTextureAndFramesDifferOnlyByNoise) {
  const StageMicrometerScene scene(320, 240);
  const YuvPicture first = scene.Render(0);
  const YuvPicture second = scene.Render(1);
  // Texture: the background of the upper rows is not flat.
  double sum = 0, squares = 0;
  int count = 0;
  for (int y = 10; y < 40; ++y) {
    for (int x = 10; x < 310; ++x) {
      const double v = LumaAt(first, x, y);
      sum += v;
      squares += v * v;
      ++count;
    }
  }
  const double mean = sum / count;
  // Standard deviation as the root of the mean square minus the squared mean, over 30 * 300 =
  // 9,000 samples.
  EXPECT_GT(std::sqrt(squares / count - mean * mean), 2.0);
  int changed = 0, far = 0;
  for (std::size_t i = 0; i < first.planes.size(); ++i) {
    const int d = std::abs(first.planes[i] - second.planes[i]);
    changed += d != 0;
    // Noise may move a sample by up to 8 levels between two frames; a larger step means the scene
    // itself changed.
    far += d > 8;
  }
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(far, 0);
  EXPECT_EQ(scene.Render(1).planes, second.planes);  // repeatable
}

}  // namespace
}  // namespace sim::zentra3
