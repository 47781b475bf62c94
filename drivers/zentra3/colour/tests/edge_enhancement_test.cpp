// The packing of the edge-enhancement set-up into the chip's registers, and the edge level of
// each sensor's sharpness.
#include "drivers/zentra3/colour/edge_enhancement.h"

#include <gtest/gtest.h>

namespace zentrax::colour {
namespace {

// The number is padded with a zero, so 0 becomes 00 while 15 stays as it is. These are the value
// names under which the set-up is stored.
TEST(EdgeEnhancement, ValueNamesCarryTwoDigits) {
  EXPECT_EQ(EdgeSwitchName(0), u"EDGE_EN_00");
  EXPECT_EQ(EdgeSwitchName(8), u"EDGE_EN_08");
  EXPECT_EQ(EdgeLevelName(15), u"EDGE_LEVEL_15");
}

TEST(EdgeEnhancement, PackingMasksEachLevelAndPlacesIt) {
  struct Case {
    const char* name;
    EdgeSetup setup;
    EdgeRegisters expected;
  };
  EdgeSetup full;
  full.enable.fill(1);
  // With every bit set, a level that was not masked would spill into the field beside it.
  full.level.fill(0xFFFFFFFF);
  EdgeSetup mixed;
  mixed.enable = {1, 0, 0, 1, 1, 0, 1, 1, 0};
  // Some levels are wider than their fields: level 10 keeps 17 & 0x0F = 1, level 15 keeps 300 &
  // 0xFF = 0x2C, and level 13 keeps 5 & 3 = 1, which joins level 14 in the quality target as 2 <<
  // 2 | 1 = 9.
  mixed.level = {5, 2, 1, 9, 6, 3, 12, 5, 9, 4, 17, 2, 7, 5, 2, 300, 24, 4};
  EdgeSetup wideSwitches;  // switches are bytes: 2 is not 1, 0x101 is 1
  // 0x101 is cut to its low byte, 1, in bit 0. The 2 is placed one bit up and lands in bit 2, so
  // b7 is 0x05.
  wideSwitches.enable = {0x101, 2, 0, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {"nothing set", EdgeSetup{}, {0, 0, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0}},
      // Levels 01, 02, 04, 13, 14 keep 2 bits; 07, 08, 17 keep 3; 15 and 16 a byte; others 4.
      {"everything at its top", full, {0xF3, 0xFF, 0x33, 0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0x0F, true, 0xFF, 0xFF, 0x0F}},
      {"mixed", mixed, {0x91, 0x95, 0x22, 0xC3, 0x2B, 0x01, 0x41, 0x72, 0x09, false, 0x2C, 0x18, 0x09}},
      {"switches as bytes", wideSwitches, {0x05, 0, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EdgeRegisters r = PackEdgeRegisters(c.setup);
    const EdgeRegisters& e = c.expected;
    EXPECT_EQ(r.b7, e.b7);
    EXPECT_EQ(r.b8, e.b8);
    EXPECT_EQ(r.be, e.be);
    EXPECT_EQ(r.bf, e.bf);
    EXPECT_EQ(r.b6, e.b6);
    EXPECT_EQ(r.b0, e.b0);
    EXPECT_EQ(r.b1, e.b1);
    EXPECT_EQ(r.b2, e.b2);
    EXPECT_EQ(r.qualityTarget, e.qualityTarget);
    EXPECT_EQ(r.ba5, e.ba5);
    EXPECT_EQ(r.bc, e.bc);
    EXPECT_EQ(r.bd, e.bd);
    EXPECT_EQ(r.b9High, e.b9High);
  }
}

TEST(EdgeEnhancement, EdgeLevelOfEachSensorsSharpness) {
  struct Case {
    int code, sharpness, level;
  };
  // The rows agree with a shift for each sensor, held within 0 to 15: code 10 adds 3, so 11 gives
  // 14; code 24 at 15 would give 18 and stops at 15; code 20 takes off 8, so 5 gives 0 and 15
  // gives 7.
  const Case cases[] = {
      {1, 5, 0},   {1, 9, 0},   {1, 12, 3},  {10, 0, 3},  {10, 11, 14}, {10, 12, 15}, {24, 4, 7},
      {24, 15, 15}, {17, 1, 0}, {17, 9, 7},  {20, 5, 0},  {20, 15, 7},  {8, 7, 7},    {3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " sharpness " << c.sharpness);
    EXPECT_EQ(SharpnessEdgeLevel(c.code, c.sharpness), c.level);
  }
}

}  // namespace
}  // namespace zentrax::colour
