#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zentra3::road {

// The nine conversion tables and the brightness offset through which the decoded YUV 4:2:2
// picture becomes RGB24. Colour processing computes them from the picture controls; until it
// has, the neutral tables of the plain YUV-to-RGB matrix serve.
struct ColourTables {
  using Table = std::array<std::int16_t, 256>;
  Table ry, gy, by;  // indexed by Y' = clamp(Y + brightness offset)
  Table ru, gu, bu;  // indexed by the U byte
  Table rv, gv, bv;  // indexed by the V byte
  std::int16_t brightnessOffset = 0;
  // The matrix the tables were filled from, when they were (their entries are then linear in
  // the index, which lets the conversion compute them instead of looking them up).
  std::array<std::int16_t, 9> matrix{};
  bool fromMatrix = false;
};

// Tables from a 3 x 3 matrix in 1/64 units (rows R, G, B; columns Y, U, V):
// TX_Y[y] = y * M[X][Y] >> 6, TX_U[u] = (u - 128) * M[X][U] >> 6, and likewise for V.
ColourTables TablesFromMatrix(const std::array<std::int16_t, 9>& matrix,
                              std::int16_t brightnessOffset);

// The plain YUV-to-RGB matrix with no picture control applied.
const ColourTables& NeutralColourTables();

// Converts the planes (Y w x h, then U and V w/2 x h) into RGB24 rows of w * 3 bytes, bottom
// row first, each pixel blue, green, red. The output must hold w * h * 3 bytes. Tables filled
// from a matrix are computed in vector form where the processor allows; the bytes are those of
// the table form.
void ConvertYuv422ToRgb24(const std::uint8_t* planes, int width, int height,
                          const ColourTables& tables, std::uint8_t* output);

// The table form: three lookups and additions per output byte.
void ConvertYuv422ToRgb24WithTables(const std::uint8_t* planes, int width, int height,
                                    const ColourTables& tables, std::uint8_t* output);

}  // namespace zentra3::road
