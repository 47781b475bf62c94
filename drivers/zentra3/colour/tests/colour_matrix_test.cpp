// The colour matrix against figures worked out by hand from the matrix rules, and the constant
// tables against the values the camera's set-up was tuned with.
#include "drivers/zentra3/colour/colour_matrix.h"

#include <gtest/gtest.h>

#include "drivers/zentra3/colour/colour_constants.h"

namespace zentrax::colour {
namespace {

// Hue 50 is the zero angle and each step is 2.4 degrees, so hue 0 is -120 degrees: 1024 sin(-120
// deg) = -886.8, cut to -886.
TEST(ColourConstants, HueTablesHaveTheTunedEntries) {
  EXPECT_EQ(SIN()[50], 0);
  EXPECT_EQ(COS()[50], 1024);
  EXPECT_EQ(SIN()[0], -886);
  EXPECT_EQ(COS()[0], -512);
  // Truncation alone would give -435 here, since 1024 cos(-115.2 deg) is about -435.998; the tuned
  // entry is one lower.
  EXPECT_EQ(COS()[2], -436);
  EXPECT_EQ(COS()[98], -436);
  // The cosine of 60 degrees gives 512, and the tuned entries sit one below it.
  EXPECT_EQ(COS()[25], 511);
  EXPECT_EQ(COS()[75], 511);
  // Plain truncation elsewhere: 1024 sin(-117.6 deg) = -907.3, 1024 cos(-117.6 deg) = -474.5.
  EXPECT_EQ(SIN()[1], -907);
  EXPECT_EQ(COS()[1], -474);
  EXPECT_EQ(SIN()[99], 907);
  EXPECT_EQ(SIN()[51], 42);  // 1024 sin(2.4 deg) = 42.88
}

TEST(ColourConstants, LogarithmTablesRunFromTheirGivenEnds) {
  // 10,000 ln(1/256) = -55451.8, which rounds to -55452. The next entry would round to -48520 from
  // the formula, so -48519 shows that the tuned value is in place.
  EXPECT_EQ(Ln256()[0], -55452);
  EXPECT_EQ(Ln256()[1], -48519);
  EXPECT_EQ(Ln256()[127], -6931);  // 10,000 ln(1/2) = -6931.5, rounded
  EXPECT_EQ(Ln256()[255], 0);
  EXPECT_EQ(Ln_A_Table[0].key, -303);
  EXPECT_EQ(Ln_A_Table[0].output, 968);
  EXPECT_EQ(Ln_A_Table[1].key, -598);
  EXPECT_EQ(Ln_A_Table[1].output, 938);
  EXPECT_EQ(Ln_A_Table[2].key, -894);
  EXPECT_EQ(Ln_A_Table[2].output, 909);
  EXPECT_EQ(Ln_A_Table[98].key, -29250);
  EXPECT_EQ(Ln_A_Table[98].output, 1);
  EXPECT_EQ(Ln_A_Table[99].key, -29546);
  EXPECT_EQ(Ln_A_Table[99].output, 0);
  for (std::size_t i = 1; i < Ln_A_Table.size(); ++i) {
    SCOPED_TRACE(i);
    // From entry 2 to entry 98 the keys cover 28,356 in 96 steps, or 295.375 each; rounded to
    // whole keys, neighbours lie 295 or 296 apart.
    const int keyStep = Ln_A_Table[i - 1].key - Ln_A_Table[i].key;
    EXPECT_TRUE(keyStep == 295 || keyStep == 296) << keyStep;
    EXPECT_LE(Ln_A_Table[i].output, Ln_A_Table[i - 1].output);
  }
}

// The figures below were worked out apart from this code, step by step from the matrix rules
// (saturation matrix, rotation, hue, back-rotation, contrast, YUV-to-RGB), with every division
// truncated toward zero.
TEST(ColourMatrix, GoldenMatricesAndBrightnessOffsets) {
  struct Case {
    const char* name;
    ColourSettings settings;
    std::array<std::int16_t, 9> m;
    std::int16_t offset;
  };
  // Each case starts from the same base and changes only what its name says, so a difference from
  // the first row comes from that change.
  auto with = [](auto change) {
    ColourSettings s;  // a sensor without adjustments, at the driver's default controls
    // Code 8 has no row in the sensor table and so takes the neutral adjustments.
    s.sensorCode = 8;
    s.saturation = 50;
    s.brightness = 13;
    s.contrast = 38;
    s.hue = 50;
    change(s);
    return s;
  };
  // The monochrome row shows why 53 appears where the multiplier is 55. The weights 79, 156 and 21
  // become 136, 269 and 36 after the first product, 39, 77 and 10 after the back-rotation, and 33,
  // 66 and 8 after contrast. Their sum, 107, halves to 53. Effect 6 must give the same row even at
  // saturation 80. Code 3 at step 80 and code 21 at step 85 both reach saturation 50 and
  // multiplier 62, so they share a matrix and differ only in the offset, -18 against 22.
  const Case cases[] = {
      {"defaults", with([](ColourSettings&) {}), {55, 1, 110, 55, -25, -54, 55, 142, 0}, -19},
      {"code 3, step 80, band 12", with([](ColourSettings& s) { s.sensorCode = 3, s.exposureStep = 80, s.exposureBand = 12; }),
       {62, 2, 124, 62, -27, -61, 62, 161, 0}, -18},
      {"code 3, step 2", with([](ColourSettings& s) { s.sensorCode = 3, s.exposureStep = 2; }),
       {62, 3, 149, 62, -32, -74, 62, 195, -1}, -27},
      {"code 10, contrast 99", with([](ColourSettings& s) { s.sensorCode = 10, s.contrast = 99; }),
       {98, 3, 209, 98, -47, -103, 98, 271, -2}, -51},
      {"code 21, step 85, band 9", with([](ColourSettings& s) { s.sensorCode = 21, s.exposureStep = 85, s.exposureBand = 9; }),
       {62, 2, 124, 62, -27, -61, 62, 161, 0}, 22},
      {"code 23, step 90, band 15", with([](ColourSettings& s) { s.sensorCode = 23, s.exposureStep = 90, s.exposureBand = 15; }),
       {69, 1, 125, 69, -28, -61, 69, 160, 0}, -12},
      {"code 23, step 3", with([](ColourSettings& s) { s.sensorCode = 23, s.exposureStep = 3, s.exposureBand = 2; }),
       {70, 4, 180, 70, -39, -89, 69, 234, -1}, -29},
      {"monochrome", with([](ColourSettings& s) { s.monochrome = true; }), {53, -4, 0, 53, -4, 0, 53, -4, 0}, -19},
      {"effect 6", with([](ColourSettings& s) { s.effect = 6, s.saturation = 80; }), {53, -4, 0, 53, -4, 0, 53, -4, 0}, -19},
      {"hue 0", with([](ColourSettings& s) { s.hue = 0; }), {54, -107, -46, 53, 59, 8, 54, -80, 120}, -19},
      {"hue 99", with([](ColourSettings& s) { s.hue = 99; }), {55, 98, -57, 54, -45, 47, 55, -66, -119}, -19},
      {"saturation 23", with([](ColourSettings& s) { s.saturation = 23; }), {52, -2, 51, 53, -15, -25, 53, 64, 0}, -19},
      {"all at 99", with([](ColourSettings& s) { s.saturation = 99, s.contrast = 99, s.brightness = 99; }),
       {98, 12, 392, 99, -83, -194, 97, 511, -3}, -19},
      {"code 1, step 70, band 20", with([](ColourSettings& s) { s.sensorCode = 1, s.saturation = 10, s.exposureStep = 70, s.exposureBand = 20; }),
       {53, -4, 0, 53, -4, 0, 53, -4, 0}, -19},
      {"code 20, saturation 3", with([](ColourSettings& s) { s.sensorCode = 20, s.saturation = 3; }),
       {67, -5, 1, 67, -5, 1, 67, -5, 1}, -22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourMatrix result = SetColorProcessMtx(c.settings);
    // Compared exactly, with no tolerance: the arithmetic is all integer, and a change in the
    // order of the divisions can show up as a difference of one.
    EXPECT_EQ(result.m, c.m);
    EXPECT_EQ(result.brightnessOffset, c.offset);
  }
}

// Checks the adjustments apart from the matrix, where truncation could hide an error of one. The
// cases stand on both sides of several limits: code 1 starts to lose saturation at band 20 itself,
// code 3 only at band 11.
TEST(ColourMatrix, SensorAdjustmentsAtTheirLimits) {
  struct Case {
    const char* name;
    int code, saturation, brightness, contrast, step, band;
    SensorAdjustment expected;
  };
  // The expected triples are saturation, brightness and contrast index. For code 7 at step 65, 50
  // + 10 - (65 - 60) = 55. For code 21 at contrast 90, (6300 + 700) / 100 = 70 is held to 69. For
  // code 3 at contrast 0, the offset of 10 alone gives index 7.
  const Case cases[] = {
      {"saturation 23 on a default sensor", 8, 23, 13, 38, 0, 1, {23, 13, 26}},
      {"code 10, contrast 99: index 69", 10, 50, 0, 99, 0, 1, {53, 54, 69}},
      {"code 1 below band 20 keeps its saturation", 1, 40, 0, 0, 99, 19, {40, 0, 0}},
      {"code 1 at band 20 loses up to 15", 1, 40, 0, 0, 99, 20, {25, 0, 0}},
      {"code 1 loss stops at 0", 1, 5, 0, 0, 99, 20, {0, 0, 0}},
      {"code 3 ramps brightness 3 per step", 3, 50, 10, 0, 4, 1, {60, 22, 7}},
      {"code 3 brightness 15 above step 4", 3, 50, 10, 0, 5, 1, {60, 25, 7}},
      {"code 3 at band 10 keeps saturation", 3, 50, 0, 0, 99, 10, {60, 15, 7}},
      {"code 3 at band 11 loses 15", 3, 50, 0, 0, 99, 11, {45, 15, 7}},
      {"code 7 at band 10 loses x - 60", 7, 50, 0, 0, 65, 10, {55, 10, 0}},
      {"code 11 above step 70", 11, 95, 0, 0, 75, 1, {94, 10, 0}},
      {"code 12 at most 20", 12, 95, 0, 0, 99, 1, {79, 10, 0}},
      {"code 13 above step 80", 13, 50, 0, 0, 99, 1, {50, 45, 10}},
      {"code 14 at band 11", 14, 50, 0, 0, 99, 11, {50, 10, 0}},
      {"code 17 at band 13", 17, 50, 0, 0, 99, 13, {31, 45, 7}},
      {"code 17 at band 12 keeps", 17, 50, 0, 0, 99, 12, {55, 45, 7}},
      {"code 19 at band 10", 19, 50, 0, 0, 99, 10, {30, 10, 0}},
      {"code 20 stops at 0", 20, 3, 0, 50, 0, 1, {0, 25, 49}},
      {"code 21 contrast index", 21, 50, 0, 90, 0, 1, {60, 55, 69}},
      {"code 21 at band 9", 21, 50, 0, 0, 99, 9, {40, 55, 7}},
      {"code 23 ramps 6 per step", 23, 90, 0, 0, 4, 1, {99, 24, 14}},
      {"code 23 at band 11 loses at most 28", 23, 90, 0, 0, 99, 11, {71, 35, 14}},
      {"code 24 above step 70", 24, 50, 0, 79, 80, 1, {40, 30, 69}},
      {"an unknown code", 29, 50, 7, 99, 99, 99, {50, 7, 69}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hue, monochrome and effect keep their defaults, because AdjustForSensor reads none of them.
    ColourSettings s;
    s.sensorCode = c.code;
    s.saturation = c.saturation;
    s.brightness = c.brightness;
    s.contrast = c.contrast;
    s.exposureStep = c.step;
    s.exposureBand = c.band;
    const SensorAdjustment a = AdjustForSensor(s);
    EXPECT_EQ(a.saturation, c.expected.saturation);
    EXPECT_EQ(a.brightness, c.expected.brightness);
    EXPECT_EQ(a.contrastIndex, c.expected.contrastIndex);
  }
}

TEST(ColourMatrix, WithoutSaturationEveryHueGivesTheSameGrey) {
  // At c = 0 the rows of S are constant, so the rotation meets only its third column, which the
  // hue leaves alone: every hue gives one matrix, and its three rows are equal.
  ColourSettings s;
  s.saturation = 0;
  s.hue = 50;
  const ColourMatrix atFifty = SetColorProcessMtx(s);
  for (int row = 1; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) EXPECT_EQ(atFifty.m[row * 3 + column], atFifty.m[column]);
  }
  // Exact equality holds despite truncation because the first two columns of Rotate_Mtx sum to
  // exactly 0 (836 - 418 - 418 and 0 + 724 - 724), leaving no remainder for the hue to turn.
  for (int hue = 0; hue < 100; ++hue) {
    SCOPED_TRACE(hue);
    s.hue = hue;
    EXPECT_EQ(SetColorProcessMtx(s).m, atFifty.m);
  }
}

// These settings give the same matrix as the "defaults" case above, so the expected entries can be
// worked out: ry[200] is 200 x 55 >> 6 = 171.
TEST(ColourMatrix, TablesFollowTheMatrix) {
  ColourSettings s;
  s.brightness = 13;
  s.contrast = 38;
  const ColourMatrix matrix = SetColorProcessMtx(s);
  const zentra3::road::ColourTables t = TablesOf(matrix);
  EXPECT_EQ(t.brightnessOffset, matrix.brightnessOffset);
  EXPECT_EQ(t.ry[200], (200 * matrix.m[0]) >> 6);
  // Chroma entries are centred on 128, so index 0 stands for -128 and index 255 for 127.
  EXPECT_EQ(t.bu[0], (-128 * matrix.m[7]) >> 6);
  // The shift rounds down where a division would round toward zero: 127 x -54 = -6858 gives -108,
  // not -107.
  EXPECT_EQ(t.gv[255], (127 * matrix.m[5]) >> 6);
}

}  // namespace
}  // namespace zentrax::colour
