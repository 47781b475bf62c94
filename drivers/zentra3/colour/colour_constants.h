#pragma once
// The constant tables of the colour processing: hue rotation, contrast multipliers, the colour
// space rotations, and the logarithm tables behind the tone curve.
#include <array>
#include <cstdint>

namespace zentrax::colour {

using Matrix3 = std::array<std::array<int, 3>, 3>;

// 1024 x sin and 1024 x cos of (hue - 50) x 2.4 degrees, index = hue 0..99.
const std::array<int, 100>& SIN();
const std::array<int, 100>& COS();

// The contrast multiplier of a contrast index 0..69.
constexpr int TAN(int index) { return 29 + index; }
constexpr int kLastContrastIndex = 69;

constexpr Matrix3 Rotate_Mtx = {{{836, 0, 547}, {-418, 724, 1080}, {-418, -724, 145}}};
constexpr Matrix3 ReRotate_Mtx = {{{867, -387, -387}, {-381, 342, -1105}, {591, 591, 591}}};
constexpr Matrix3 YuvToRgb_Mtx = {{{1024, -3, 1398}, {1024, -342, -682}, {1024, 1773, -6}}};

// 10,000 x ln((i + 1) / 256), rounded.
const std::array<int, 256>& Ln256();

// A step of the tone curve's lookup: where the scaled logarithm meets the key, the curve's
// output in thousandths.
struct LnAPair {
  int key;
  int output;
};
extern const std::array<LnAPair, 100> Ln_A_Table;

}  // namespace zentrax::colour
