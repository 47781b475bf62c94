#pragma once
// The effects on the decoded planar YUV 4:2:2 picture: luminance negative, grey and colour
// relief, black and white, and the flips by sensor code.
#include <cstdint>
#include <span>

namespace usbcamera::picture {

// Effect `index` (1..4; any other index does nothing here) on the planes of a width x height
// picture: Y (width x height), then U and V (width / 2 x height each). `luma` is scratch of
// width x height bytes for the reliefs' copy of the unchanged luminance; without it the reliefs
// are skipped.
void ApplyYuvEffect(std::uint8_t* planes, int width, int height, int index, std::span<std::uint8_t> luma);

struct Flips {
  bool horizontal = false;
  bool vertical = false;
};
// The flips done in software for a sensor with the given H and V settings: codes 3 and 4 mirror
// in the sensor and code 23 ignores the settings, code 6 inverts H and code 22 inverts both.
Flips FlipsInForce(int sensorCode, bool flipH, bool flipV);
// Flips each plane: both flags turn the picture by 180 degrees, H alone reverses every row, V
// alone the row order. Only 640- and 320-wide pictures are flipped.
void ApplyFlips(std::uint8_t* planes, int width, int height, Flips flips);

}  // namespace usbcamera::picture
