#pragma once
// The stage micrometer of the simulated cameras, read back from a picture that a program under
// test delivered or showed: the spacing of the ruler's ticks along a row just above its base
// line, and whether the lit background is warm (more red than blue), as the scene's is. A
// picture upside down, mirrored into noise or of one colour has no tick spacing (0).

#include <windows.h>

#include <cstddef>

namespace testsupport {

struct SceneCheck {
  double tickSpacing = 0;  // mean distance between tick starts; 0 when fewer than three
  double redOverBlue = 0;  // summed red minus summed blue over background rows
};

// pixels: rows of `stride` bytes, blue-green-red pixels of bytesPerPixel (3 or 4) bytes, the
// bottom row first when bottomUp.
SceneCheck ReadScene(const BYTE* pixels, int width, int height, std::size_t stride, bool bottomUp,
                     int bytesPerPixel = 3);

}  // namespace testsupport
