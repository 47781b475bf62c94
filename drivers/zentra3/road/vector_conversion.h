#pragma once
// The YUV 4:2:2 to RGB24 conversion in vector form, for tables filled from a matrix.
#include <cstdint>

#include "drivers/zentra3/road/colour_conversion.h"

namespace zentra3::road {

// Converts as ConvertYuv422ToRgb24 does, computing each table entry (y * M >> 6, (u - 128) * M
// >> 6) sixteen pixels at a time with the same rounding, so the bytes equal the table form's.
// False, with nothing written, when the tables were not filled from a matrix, an entry of the
// matrix is beyond +-2047 (its products would not fit the 16-bit lanes), or the processor
// lacks the byte shuffles the interleaving needs.
bool ConvertYuv422ToRgb24Vector(const std::uint8_t* planes, int width, int height, const ColourTables& tables,
                                std::uint8_t* output);

}  // namespace zentra3::road
