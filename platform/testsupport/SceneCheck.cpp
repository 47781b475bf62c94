/*
 * Measures an image of a ruler: the mean distance between tick starts along one row, and the
 * colour balance of the background. A scene model of the same size tells which row to scan.
 */
#include "testsupport/SceneCheck.h"

#include <vector>

#include "sim/zentra3/frames/scene.h"

namespace testsupport {

SceneCheck ReadScene(const BYTE* pixels, int width, int height, std::size_t stride, bool bottomUp,
                     int bytesPerPixel) {
  const sim::zentra3::StageMicrometerScene scene(width, height);
  auto at = [&](int x, int yFromTop) {
    const int row = bottomUp ? height - 1 - yFromTop : yFromTop;
    return pixels + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x) * bytesPerPixel;
  };
  SceneCheck check;
  const int row = scene.BaseLineRow() - 2;  // through every tick, a little above the base line
  if (row < 0 || row >= height) return check;
  std::vector<int> starts;
  bool dark = false;
  for (int x = 0; x < width; ++x) {
    const BYTE* p = at(x, row);
    // Green counts twice in this grey value; a tick starts where a bright pixel is followed by a
    // dark one.
    const bool nowDark = (p[0] + 2 * p[1] + p[2]) / 4 < 80;
    if (nowDark && !dark) starts.push_back(x);
    dark = nowDark;
  }
  // Starts at 10, 20 and 30 give (30 - 10) / 2 = 10.
  if (starts.size() >= 3) check.tickSpacing = double(starts.back() - starts.front()) / double(starts.size() - 1);
  // Background: rows well away from the ruler.
  double red = 0, blue = 0;
  for (int y = 4; y < height / 4; y += 3)
    for (int x = 4; x < width - 4; x += 5) {
      blue += at(x, y)[0];
      red += at(x, y)[2];
    }
  // This is a difference of sums, so it grows with the number of sampled pixels.
  check.redOverBlue = red - blue;
  return check;
}

}  // namespace testsupport
