#include "drivers/zentra3/colour/colour_constants.h"

#include <cmath>
#include <numbers>

namespace zentrax::colour {
namespace {

double HueAngle(int hue) { return (hue - 50) * 2.4 * std::numbers::pi / 180.0; }

std::array<int, 100> MakeSin() {
  std::array<int, 100> table{};
  for (int hue = 0; hue < 100; ++hue) table[hue] = static_cast<int>(std::trunc(1024.0 * std::sin(HueAngle(hue))));
  return table;
}

std::array<int, 100> MakeCos() {
  std::array<int, 100> table{};
  for (int hue = 0; hue < 100; ++hue) table[hue] = static_cast<int>(std::trunc(1024.0 * std::cos(HueAngle(hue))));
  // The entries the camera's colour set-up was tuned with, where the rounding of the sine and
  // cosine tables it came from differs from the plain truncation.
  table[0] = -512;
  table[2] = table[98] = -436;
  table[25] = table[75] = 511;
  return table;
}

std::array<int, 256> MakeLn256() {
  std::array<int, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<int>(std::lround(10000.0 * std::log((i + 1) / 256.0)));
  table[1] = -48519;  // the tuned entry of the second step
  return table;
}

}  // namespace

const std::array<int, 100>& SIN() {
  static const std::array<int, 100> table = MakeSin();
  return table;
}

const std::array<int, 100>& COS() {
  static const std::array<int, 100> table = MakeCos();
  return table;
}

const std::array<int, 256>& Ln256() {
  static const std::array<int, 256> table = MakeLn256();
  return table;
}

// The first three and the last two pairs are the camera's; the others follow the curve
// 1000 x (e^(1.006 key / 10,000) - e_end) / (1 - e_end), which meets them and falls to 0 at the
// last key (e_end is its value there), with the keys evenly spaced between the ends.
const std::array<LnAPair, 100> Ln_A_Table = {{
    {-303, 968}, {-598, 938}, {-894, 909}, {-1189, 881}, {-1485, 854},
    {-1780, 827}, {-2075, 801}, {-2371, 776}, {-2666, 752}, {-2961, 728},
    {-3257, 706}, {-3552, 683}, {-3848, 662}, {-4143, 641}, {-4438, 620},
    {-4734, 601}, {-5029, 582}, {-5325, 563}, {-5620, 545}, {-5915, 527},
    {-6211, 510}, {-6506, 494}, {-6801, 478}, {-7097, 462}, {-7392, 447},
    {-7688, 432}, {-7983, 418}, {-8278, 404}, {-8574, 391}, {-8869, 378},
    {-9165, 365}, {-9460, 353}, {-9755, 341}, {-10051, 329}, {-10346, 318},
    {-10641, 307}, {-10937, 297}, {-11232, 287}, {-11528, 277}, {-11823, 267},
    {-12118, 258}, {-12414, 248}, {-12709, 240}, {-13005, 231}, {-13300, 223},
    {-13595, 214}, {-13891, 207}, {-14186, 199}, {-14481, 192}, {-14777, 184},
    {-15072, 177}, {-15368, 171}, {-15663, 164}, {-15958, 158}, {-16254, 151},
    {-16549, 145}, {-16844, 140}, {-17140, 134}, {-17435, 128}, {-17731, 123},
    {-18026, 118}, {-18321, 113}, {-18617, 108}, {-18912, 103}, {-19208, 99},
    {-19503, 94}, {-19798, 90}, {-20094, 86}, {-20389, 82}, {-20684, 78},
    {-20980, 74}, {-21275, 70}, {-21571, 66}, {-21866, 63}, {-22161, 59},
    {-22457, 56}, {-22752, 53}, {-23048, 50}, {-23343, 47}, {-23638, 44},
    {-23934, 41}, {-24229, 38}, {-24524, 35}, {-24820, 33}, {-25115, 30},
    {-25411, 28}, {-25706, 25}, {-26001, 23}, {-26297, 21}, {-26592, 19},
    {-26888, 17}, {-27183, 14}, {-27478, 12}, {-27774, 11}, {-28069, 9},
    {-28364, 7}, {-28660, 5}, {-28955, 3}, {-29250, 1}, {-29546, 0},
}};

}  // namespace zentrax::colour
