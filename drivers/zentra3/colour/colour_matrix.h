#pragma once
// The colour matrix: saturation, hue, contrast and brightness folded, per sensor, into the 3 x 3
// matrix and the brightness offset of the frame road's YUV-to-RGB conversion.
#include <array>
#include <cstdint>

#include "drivers/zentra3/road/colour_conversion.h"

namespace zentrax::colour {

// What the matrix is computed from.
struct ColourSettings {
  int sensorCode = 0;
  int saturation = 50;  // 0..99
  int brightness = 0;   // 0..99
  int contrast = 0;     // 0..99
  int hue = 50;         // 0..99
  bool monochrome = false;
  int effect = 0;        // the picture effect; 6 takes the colour out
  int exposureStep = 0;  // of the exposure engine
  int exposureBand = 1;
};

// The sensor's adjustments: effective saturation c, brightness term E and contrast index.
struct SensorAdjustment {
  int saturation;
  int brightness;
  int contrastIndex;
};
SensorAdjustment AdjustForSensor(const ColourSettings& settings);

struct ColourMatrix {
  std::array<std::int16_t, 9> m{};  // rows R, G, B; columns Y, U, V; 64 = 1
  std::int16_t brightnessOffset = 0;
};
ColourMatrix SetColorProcessMtx(const ColourSettings& settings);

zentra3::road::ColourTables TablesOf(const ColourMatrix& matrix);

}  // namespace zentrax::colour
