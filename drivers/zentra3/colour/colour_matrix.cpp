/*
 * Folds one camera's picture controls into a YUV-to-RGB matrix and a brightness offset, all in
 * integer arithmetic. A per-sensor table first shifts saturation, brightness and contrast, then a
 * chain of fixed-point products brings in saturation, hue and contrast and ends at the scale 64 =
 * 1. Each division truncates, so changing the order of the products or their divisors changes the
 * output. Nothing is kept between calls: the result depends on the settings passed in and the
 * constant tables.
 */
#include "drivers/zentra3/colour/colour_matrix.h"

#include <algorithm>

#include "drivers/zentra3/colour/colour_constants.h"

namespace zentrax::colour {
namespace {

// How far a sensor lowers the saturation in dark scenes: by clamp(x - from, 0, most) once the
// exposure band passes its limit (or, for some, once the step passes `from`).
enum class DarkWhen { Never, BandAtLeast, BandAbove, StepAbove };

struct SensorColour {
  int code;
  int saturationAdd;  // c = min(sat + add, 99); negative: max(sat + add, 0)
  DarkWhen dark;
  int bandLimit;
  int from;
  int most;
  int brightnessAdd;
  bool brightnessRamp;  // E = bri + (x > 4 ? brightnessAdd : rampPerStep * x)
  int rampPerStep;
  int contrastOffset;  // G; -1: none
};

constexpr SensorColour kSensors[] = {
    {1, 0, DarkWhen::BandAtLeast, 20, 60, 15, 0, false, 0, -1},
    {3, 10, DarkWhen::BandAbove, 10, 70, 15, 15, true, 3, 10},
    {7, 10, DarkWhen::BandAtLeast, 10, 60, 20, 10, false, 0, -1},
    {10, 3, DarkWhen::BandAbove, 10, 70, 20, 54, false, 0, 35},
    {11, 10, DarkWhen::StepAbove, 0, 70, 20, 10, false, 0, -1},
    {12, 10, DarkWhen::StepAbove, 0, 70, 20, 10, false, 0, -1},
    {13, 10, DarkWhen::StepAbove, 0, 80, 10, 45, false, 0, 15},
    {14, 10, DarkWhen::BandAbove, 10, 60, 10, 10, false, 0, -1},
    {17, 5, DarkWhen::BandAbove, 12, 75, 25, 45, false, 0, 10},
    {19, 0, DarkWhen::BandAtLeast, 10, 60, 20, 10, false, 0, -1},
    {20, -5, DarkWhen::Never, 0, 0, 0, 25, false, 0, 20},
    {21, 10, DarkWhen::BandAbove, 8, 75, 20, 55, false, 0, -1},
    {22, 0, DarkWhen::BandAtLeast, 10, 60, 20, 10, false, 0, -1},
    {23, 15, DarkWhen::BandAbove, 10, 70, 28, 35, true, 6, 20},
    {24, 0, DarkWhen::StepAbove, 0, 70, 30, 30, false, 0, 20},
};

// A code without a row gets no additions and no dark-scene loss; its saturation is still capped at
// 99.
constexpr SensorColour kOtherSensors = {0, 0, DarkWhen::Never, 0, 0, 0, 0, false, 0, -1};

const SensorColour& ColourOf(int code) {
  for (const SensorColour& sensor : kSensors) {
    if (sensor.code == code) return sensor;
  }
  return kOtherSensors;
}

bool DarkApplies(const SensorColour& s, int step, int band) {
  switch (s.dark) {
    case DarkWhen::Never: return false;
    case DarkWhen::BandAtLeast: return band >= s.bandLimit;
    case DarkWhen::BandAbove: return band > s.bandLimit;
    case DarkWhen::StepAbove: return step > s.from;
  }
  return false;
}

// Divides once per entry, after the full 64-bit sum, so a product loses less than one unit per
// entry. The divisor also sets the scale of the result.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b, int divisor) {
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      long long sum = 0;
      for (int k = 0; k < 3; ++k) sum += static_cast<long long>(a[i][k]) * b[k][j];
      r[i][j] = static_cast<int>(sum / divisor);
    }
  }
  return r;
}

}  // namespace

SensorAdjustment AdjustForSensor(const ColourSettings& in) {
  const SensorColour& s = ColourOf(in.sensorCode);
  const int x = in.exposureStep;
  // The raise is capped before the dark-scene loss comes off: on code 11, saturation 95 at step 75
  // goes to 99 and then to 94, where the other order would give 99.
  int c = s.saturationAdd >= 0 ? std::min(in.saturation + s.saturationAdd, 99) : std::max(in.saturation + s.saturationAdd, 0);
  if (DarkApplies(s, x, in.exposureBand)) c = std::max(c - std::clamp(x - s.from, 0, s.most), 0);

  int e = in.brightness + s.brightnessAdd;
  if (s.brightnessRamp) e = in.brightness + (x > 4 ? s.brightnessAdd : s.rampPerStep * x);

  int index = in.contrast * 70 / 100;
  if (in.sensorCode == 21) {
    index = std::min((in.contrast * 70 + 700) / 100, kLastContrastIndex);
  } else if (s.contrastOffset >= 0) {
    index = std::min(in.contrast + s.contrastOffset, 99) * 70 / 100;
  }
  return {c, e, index};
}

ColourMatrix SetColorProcessMtx(const ColourSettings& in) {
  const SensorAdjustment adjusted = AdjustForSensor(in);
  const int c = in.effect == 6 || in.monochrome ? 0 : adjusted.saturation;
  // h changes sign just above c = 33, where the matrix is close to the identity at 256 = 1. Beyond
  // that the off-diagonal entries turn negative: at c = 50, h is -50 and the first row is 344,
  // -39, -39.
  const int h = 100 - 3 * c;
  const Matrix3 saturation = {{{(531 * c + 7900) / 100, 79 * h / 100, 79 * h / 100},
                               {156 * h / 100, (300 * c + 15600) / 100, 156 * h / 100},
                               {21 * h / 100, 21 * h / 100, (705 * c + 2100) / 100}}};
  const int hue = std::clamp(in.hue, 0, 99);
  const Matrix3 rotation = {{{COS()[hue], SIN()[hue], 0}, {-SIN()[hue], COS()[hue], 0}, {0, 0, 1024}}};

  Matrix3 a = Multiply(saturation, Rotate_Mtx, 1024);
  a = Multiply(a, rotation, 1024);
  // Dividing by 2048 here leaves 128 = 1, and the last product halves that to 64 = 1.
  a = Multiply(a, ReRotate_Mtx, 2048);
  // The saturation matrix has columns that sum to about 256; transposing turns them into rows,
  // ready to multiply the YUV-to-RGB matrix from the left.
  Matrix3 transposed{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) transposed[i][j] = a[j][i];
  }
  const int m = TAN(std::clamp(adjusted.contrastIndex, 0, kLastContrastIndex));
  for (auto& row : transposed) {
    for (int& entry : row) entry = entry * m / 64;
  }
  const Matrix3 product = Multiply(transposed, YuvToRgb_Mtx, 2048);

  ColourMatrix result;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) result.m[static_cast<std::size_t>(i * 3 + j)] = static_cast<std::int16_t>(product[i][j]);
  }
  // Takes off what a luma of 128 gains from the multiplier m, so contrast turns about mid grey.
  // With brightness 13 and m = 55 this is 13 - 110 + 78 = -19.
  result.brightnessOffset = static_cast<std::int16_t>(adjusted.brightness - (m * 128) / 64 + 78);
  return result;
}

zentra3::road::ColourTables TablesOf(const ColourMatrix& matrix) {
  return zentra3::road::TablesFromMatrix(matrix.m, matrix.brightnessOffset);
}

}  // namespace zentrax::colour
