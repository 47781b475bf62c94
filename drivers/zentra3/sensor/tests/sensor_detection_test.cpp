// The probe chain against every simulated sensor model: each answers only at its address, in its
// bus modes and under the lines its own probe sets up, so a probe skipped, moved or merged
// finds the wrong code.
#include <gtest/gtest.h>

#include "drivers/zentra3/sensor/sensor_setup.h"
#include "drivers/zentra3/testsupport/sensor_fixture.h"

namespace zentrax::sensor {
namespace {

using testing::SensorFixture;
using testing::Words;

struct DetectionCase {
  int model;  // the sensor the camera carries (0: none)
  int variant;
  int code;   // what the probe chain finds
  std::uint8_t busMode;  // 0xC0 afterwards
};

TEST(SensorDetection, EverySensorModelIsFoundByItsOwnProbe) {
  const DetectionCase cases[] = {
      {6, 0, 6, 0x90},   {7, 0, 7, 0x90},   {8, 0, 8, 0x90},   {11, 0, 11, 0x90},  {18, 0, 18, 0x90},
      {20, 0, 20, 0x90}, {20, 1, 20, 0x90}, {24, 0, 24, 0x90}, {10, 0, 10, 0x90},  {21, 0, 21, 0x90},
      {21, 1, 21, 0x90}, {21, 2, 21, 0x90}, {3, 0, 3, 0x80},   {23, 0, 23, 0x80},  {22, 0, 22, 0x84},
      {4, 0, 4, 0x84},   {4, 1, 4, 0x84},   {19, 0, 19, 0x84}, {5, 0, 5, 0x84},    {9, 0, 9, 0x84},
      {17, 0, 17, 0x90}, {17, 1, 17, 0x90}, {15, 0, 15, 0x90}, {12, 0, 12, 0x80},  {13, 0, 13, 0x80},
      {14, 0, 14, 0x84}, {1, 0, 1, 0x83},   {0, 0, 1, 0x83},
  };
  for (const DetectionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "model " << c.model << " variant " << c.variant);
    SensorFixture f(c.model, c.variant);
    f.chip.SetSensorCode(7);  // a code left from an earlier detection changes nothing
    SensorSetup setup(f.chip, f.controls, f.effects, f.Pauses());
    EXPECT_EQ(setup.GetSensorType(), c.code);
    EXPECT_EQ(f.chip.SensorCode(), c.code);
    EXPECT_EQ(f.Chip().Latched(0xC0), c.busMode);
    EXPECT_EQ(f.Chip().Latched(0xC1), 0);
    EXPECT_TRUE(setup.SensorTablePending());
  }
}

TEST(SensorDetection, ProbesThatFindASensorWriteWhatTheSensorNeeds) {
  struct Case {
    int model;
    int variant;
    std::vector<sim::zentra3::SensorWrite> writes;
  };
  const Case cases[] = {
      // The Hyundai sensors get their soft reset.
      {3, 0, {{0x11, 0x02, {0xFF}}, {0x11, 0x02, {0x00}}}},
      // A word sensor at 0x5D reading 0x82 is code 4 and gets its extra write.
      {4, 0, {{0x5D, 0x0D, {0x00, 0x09}}, {0x5D, 0x0D, {0x00, 0x08}}, {0x5D, 0x0D, {0x00, 0x00}}}},
      {19, 0, {{0x5D, 0x0D, {0x00, 0x09}}, {0x5D, 0x0D, {0x00, 0x08}}}},
      {9, 0, {{0x5C, 0x01, {0x00, 0x04}}, {0x5C, 0x0D, {0x00, 0x01}}, {0x5C, 0x0D, {0x00, 0x00}}}},
      {14, 0, {{0x53, 0xFE, {0x00}}}},
      {8, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SensorFixture f(c.model, c.variant);
    SensorSetup setup(f.chip, f.controls, f.effects, f.Pauses());
    setup.GetSensorType();
    EXPECT_EQ(f.Chip().Bus().Writes(), c.writes);
  }
}

// With no sensor every probe runs, in order, with its own lines, pauses and bus modes.
TEST(SensorDetection, TheProbeChainInOrderWithItsPulsesPausesAndBusModes) {
  SensorFixture f(0);
  SensorSetup setup(f.chip, f.controls, f.effects, f.Pauses());
  ASSERT_EQ(setup.GetSensorType(), 1);
  const std::string expected =
      // the common set-up
      "CC=EA A2=03 A3=03 A4=01 A1=03 C0=90 "
      // 1: the reset line low, high, low
      "CC=E2 p1 CC=C2 p100 CC=E2 p100 CC=C2 p300 R21.0A R21.0B "
      // 2: the reset pulse
      "CC=C2 p1 CC=E2 p100 CC=C2 p100 CC=E2 p300 R21.0A R21.0B "
      // 3: a longer high phase
      "CC=E2 p1 CC=C2 p100 CC=E2 p200 CC=C2 p100 C0=90 R21.0A R21.0B "
      // 4: line 3 high
      "CC=CA p5 CC=EA p100 CC=CA p200 CC=EA p100 C0=90 R20.82 R20.83 "
      // 5
      "CC=EA p10 CC=EA p10 CC=CA p20 CC=EA p100 A2=01 A3=03 A4=01 A1=03 C0=80 p1 R11.00 "
      // 6 and 7: the word sensors at 0x48 and 0x5D
      "CC=E2 p1 CC=E2 p100 CC=C2 p200 CC=E2 p100 C0=84 W48.0D p5 W48.0D p5 R48.00 "
      "CC=E2 p1 CC=E2 p100 CC=C2 p200 CC=E2 p100 C0=84 W5D.0D p5 W5D.0D p5 R5D.00 "
      // 8: the page select at 0x5C
      "CC=E2 p10 CC=C2 p20 CC=E2 p10 A2=11 A3=03 A4=01 A1=03 p50 C0=84 p10 "
      "W5C.01 p10 W5C.0D p50 W5C.0D p10 R5C.36 "
      // 9
      "CC=EA p1 CC=EA p100 CC=CA p200 CC=EA p100 A2=03 A3=03 A4=01 A1=03 C0=90 R20.00 R20.01 "
      // 10
      "CC=E2 p1 CC=E2 p100 CC=C2 p100 CC=E2 p200 R20.00 "
      // 11 and 12: three tries each, line 3 high then low
      "A2=03 A3=03 A4=01 A1=03 CC=EA p10 CC=EA p10 CC=CA p20 CC=EA C0=80 R6E.0A R6E.0A R6E.0A "
      "A2=03 A3=03 A4=01 A1=03 CC=E2 p10 CC=E2 p10 CC=C2 p20 CC=E2 C0=80 R6E.0A R6E.0A R6E.0A "
      // 13: code 14's page select as a byte, its identity as a word
      "A2=03 A1=03 CC=EA p15 CC=E2 p15 CC=E2 p20 CC=C2 p20 CC=E2 p30 CC=EA p15 CC=E2 p15 "
      "C0=80 W53.FE C0=84 R53.01 "
      // the fallback
      "C0=83";
  EXPECT_EQ(f.Trace(), Words(expected));
}

}  // namespace
}  // namespace zentrax::sensor
