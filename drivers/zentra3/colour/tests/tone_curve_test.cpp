// The tone curve against a curve worked out apart from this code from the curve's rules and
// the logarithm tables, and its input limits.
#include "drivers/zentra3/colour/tone_curve.h"

#include <gtest/gtest.h>

namespace zentrax::colour {
namespace {

// Contrast 50, brightness 50, gamma 25.
constexpr ToneCurve kMiddleCurve = {
    15, 25, 31, 37, 42, 47, 51, 55, 57, 61, 63, 66, 68, 71, 73, 76,
    79, 81, 82, 84, 87, 88, 90, 91, 93, 97, 98, 100, 101, 102, 103, 105,
    107, 109, 111, 112, 113, 114, 115, 116, 118, 119, 120, 122, 123, 124, 126, 127,
    128, 129, 131, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144, 145,
    146, 147, 148, 149, 150, 151, 152, 153, 154, 154, 155, 156, 157, 158, 159, 159,
    160, 161, 162, 163, 164, 164, 165, 166, 167, 168, 169, 169, 170, 171, 172, 173,
    174, 175, 175, 176, 177, 178, 178, 179, 180, 181, 181, 182, 182, 183, 184, 184,
    185, 186, 186, 187, 188, 189, 189, 190, 191, 192, 193, 193, 194, 195, 195, 196,
    197, 197, 198, 199, 199, 200, 200, 201, 202, 202, 203, 203, 204, 205, 205, 206,
    206, 207, 208, 208, 209, 210, 210, 211, 212, 212, 213, 213, 214, 214, 215, 216,
    216, 217, 217, 218, 219, 219, 220, 220, 221, 221, 222, 223, 223, 224, 224, 225,
    226, 226, 227, 227, 228, 228, 229, 229, 230, 230, 231, 231, 232, 232, 233, 233,
    234, 234, 235, 235, 236, 236, 237, 237, 238, 238, 239, 239, 240, 240, 241, 241,
    242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247, 247, 248, 248, 248, 248,
    248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248,
    248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 248,
};

TEST(ToneCurve, GoldenCurveOfTheMiddleSettings) { EXPECT_EQ(CalculateCBG(50, 50, 25), kMiddleCurve); }

TEST(ToneCurve, GoldenStepsOfOtherSettings) {
  struct Case {
    int contrast, brightness, gamma;
    std::array<std::pair<int, int>, 4> steps;  // step, value
  };
  const Case cases[] = {
      {50, 50, 27, {{{0, 21}, {2, 39}, {128, 201}, {255, 248}}}},
      {99, 0, 10, {{{58, 0}, {59, 1}, {128, 83}, {220, 255}}}},
      {0, 99, 30, {{{0, 33}, {1, 39}, {128, 112}, {255, 124}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.contrast << " " << c.brightness << " " << c.gamma);
    const ToneCurve curve = CalculateCBG(c.contrast, c.brightness, c.gamma);
    for (const auto& [step, value] : c.steps) EXPECT_EQ(curve[step], value) << "step " << step;
  }
}

TEST(ToneCurve, InputsAreTakenWithinTheirLimits) {
  EXPECT_EQ(CalculateCBG(50, 50, 5), CalculateCBG(50, 50, 10));
  EXPECT_EQ(CalculateCBG(50, 50, 45), CalculateCBG(50, 50, 30));
  EXPECT_EQ(CalculateCBG(120, 50, 25), CalculateCBG(99, 50, 25));
  EXPECT_EQ(CalculateCBG(-4, -9, 25), CalculateCBG(0, 0, 25));
}

TEST(ToneCurve, RunsBecomeLinesUpToTheTop) {
  // The lookup alone gives stairs; after smoothing, a value repeats only where its line rises
  // by less than a step per step, and the curve never falls.
  const ToneCurve curve = CalculateCBG(50, 50, 25);
  for (int i = 1; i < 256; ++i) EXPECT_GE(curve[i], curve[i - 1]) << i;
  // The last run (t reaches the first pair) keeps its values.
  EXPECT_EQ(curve[230], curve[255]);
}

}  // namespace
}  // namespace zentrax::colour
