/*
 * Converts planar YUV 4:2:2 pictures to 24-bit pixels stored blue first, with the rows in reverse
 * order. A matrix in 1/64 units is expanded into nine lookup tables, so the table loop needs only
 * additions and clamps per pixel. The vector form is tried first, and the table loop does the
 * whole picture when that returns false.
 */
#include "drivers/zentra3/road/colour_conversion.h"

#include <algorithm>

#include "drivers/zentra3/road/vector_conversion.h"

namespace zentra3::road {
namespace {

// The YUV-to-RGB matrix (1024 = 1) brought to 1/64 units and rounded.
constexpr std::array<std::int16_t, 9> kNeutralMatrix = {
    64, 0,   87,   // R = Y + 1.365 V
    64, -21, -43,  // G = Y - 0.334 U - 0.666 V
    64, 111, 0,    // B = Y + 1.731 U
};

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

ColourTables TablesFromMatrix(const std::array<std::int16_t, 9>& m, std::int16_t brightnessOffset) {
  ColourTables t;
  for (int i = 0; i < 256; ++i) {
    const int c = i - 128;
    t.ry[i] = static_cast<std::int16_t>((i * m[0]) >> 6);
    t.ru[i] = static_cast<std::int16_t>((c * m[1]) >> 6);
    // Chroma is centred on 128 and the shift rounds down. With the neutral factor 87, V = 228
    // gives 100 * 87 >> 6 = 135, and V = 127 gives -87 >> 6 = -2.
    t.rv[i] = static_cast<std::int16_t>((c * m[2]) >> 6);
    t.gy[i] = static_cast<std::int16_t>((i * m[3]) >> 6);
    t.gu[i] = static_cast<std::int16_t>((c * m[4]) >> 6);
    t.gv[i] = static_cast<std::int16_t>((c * m[5]) >> 6);
    t.by[i] = static_cast<std::int16_t>((i * m[6]) >> 6);
    t.bu[i] = static_cast<std::int16_t>((c * m[7]) >> 6);
    t.bv[i] = static_cast<std::int16_t>((c * m[8]) >> 6);
  }
  t.brightnessOffset = brightnessOffset;
  t.matrix = m;
  t.fromMatrix = true;
  return t;
}

const ColourTables& NeutralColourTables() {
  // Built on the first call and shared by later ones.
  static const ColourTables tables = TablesFromMatrix(kNeutralMatrix, 0);
  return tables;
}

void ConvertYuv422ToRgb24(const std::uint8_t* planes, int width, int height,
                          const ColourTables& t, std::uint8_t* output) {
  if (ConvertYuv422ToRgb24Vector(planes, width, height, t, output)) return;
  ConvertYuv422ToRgb24WithTables(planes, width, height, t, output);
}

void ConvertYuv422ToRgb24WithTables(const std::uint8_t* planes, int width, int height,
                                    const ColourTables& t, std::uint8_t* output) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::uint8_t* yPlane = planes;
  // U and V have half the width but the full height: at 640x480 U starts at byte 307,200 and V at
  // 460,800.
  const std::uint8_t* uPlane = planes + w * height;
  const std::uint8_t* vPlane = uPlane + w / 2 * height;
  std::array<std::uint8_t, 256> adjusted;  // Y' for each Y
  // Clamping keeps the adjusted luma a valid index into the 256-entry tables.
  for (int y = 0; y < 256; ++y) adjusted[y] = Clamp(y + t.brightnessOffset);

  for (int row = 0; row < height; ++row) {
    // Output row 0 takes the bottom source row.
    const std::size_t source = static_cast<std::size_t>(height - 1 - row);
    const std::uint8_t* ys = yPlane + source * w;
    const std::uint8_t* us = uPlane + source * (w / 2);
    const std::uint8_t* vs = vPlane + source * (w / 2);
    std::uint8_t* out = output + static_cast<std::size_t>(row) * w * 3;
    for (std::size_t pair = 0; pair < w / 2; ++pair) {
      const int u = us[pair];
      const int v = vs[pair];
      // Two neighbouring pixels share one U and V, so the chroma sums are formed once per pair.
      // They stay unclamped until luma is added: 135 on a luma of 200 makes 335, stored as 255.
      const int r = t.rv[v] + t.ru[u];
      const int g = t.gv[v] + t.gu[u];
      const int b = t.bv[v] + t.bu[u];
      for (int half = 0; half < 2; ++half) {
        const int luma = adjusted[ys[2 * pair + half]];
        out[0] = Clamp(b + t.by[luma]);
        out[1] = Clamp(g + t.gy[luma]);
        out[2] = Clamp(r + t.ry[luma]);
        out += 3;
      }
    }
  }
}

}  // namespace zentra3::road
