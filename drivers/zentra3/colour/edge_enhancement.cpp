/*
 * Moves the edge set-up from named settings to packed chip registers. ReadEdgeSetup fetches the
 * raw values, PackEdgeRegisters masks and joins them without touching the chip, and
 * SharpnessEdgeLevel supplies the value that the caller stores as level 0. The names built here
 * are the keys for both reading and writing, so they must stay the same on both sides.
 */
#include "drivers/zentra3/colour/edge_enhancement.h"

#include <algorithm>

namespace zentrax::colour {
namespace {

std::u16string NumberedName(std::u16string_view stem, int index) {
  std::u16string name(stem);
  // Two digits, so an index must lie in 0..99: 7 ends in "07".
  name += static_cast<char16_t>(u'0' + index / 10);
  name += static_cast<char16_t>(u'0' + index % 10);
  return name;
}

// The bits each level keeps.
constexpr std::uint32_t LevelMask(int index) {
  // Each width matches the room its level has in PackEdgeRegisters, so an oversized stored value
  // cannot spill into a neighbouring field.
  switch (index) {
    case 1: case 2: case 4: case 13: case 14: return 0x03;
    case 7: case 8: case 17: return 0x07;
    case 15: case 16: return 0xFF;
    default: return 0x0F;
  }
}

std::uint8_t Byte(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

std::u16string EdgeSwitchName(int index) { return NumberedName(u"EDGE_EN_", index); }
std::u16string EdgeLevelName(int index) { return NumberedName(u"EDGE_LEVEL_", index); }

EdgeSetup ReadEdgeSetup(SettingsStore& settings, int sensorCode) {
  EdgeSetup setup;
  for (int i = 0; i < kEdgeSwitches; ++i) {
    setup.enable[i] = settings.DwordOrZero(SettingsKey::DefaultSetting, sensorCode, EdgeSwitchName(i));
  }
  for (int i = 0; i < kEdgeLevels; ++i) {
    setup.level[i] = settings.DwordOrZero(SettingsKey::DefaultSetting, sensorCode, EdgeLevelName(i));
  }
  return setup;
}

EdgeRegisters PackEdgeRegisters(const EdgeSetup& setup) {
  std::array<std::uint32_t, kEdgeLevels> l{};
  for (int i = 0; i < kEdgeLevels; ++i) l[i] = setup.level[i] & LevelMask(i);
  std::array<std::uint32_t, kEdgeSwitches> e{};
  for (int i = 0; i < kEdgeSwitches; ++i) e[i] = setup.enable[i] & 0xFF;

  EdgeRegisters r{};
  r.b7 = Byte(l[3] << 4 | e[1] << 1 | e[0]);
  r.b8 = Byte(l[1] << 6 | l[2] << 4 | l[0]);
  r.be = Byte(l[4] << 4 | e[3] << 1 | e[2]);
  r.bf = Byte(l[6] << 4 | l[5]);
  // Levels 8 and 7 have three bits each, with a switch below each: levels 5 and 3 with both
  // switches at 1 give 0xB7.
  r.b6 = Byte(l[8] << 5 | e[5] << 4 | l[7] << 1 | e[4]);
  r.b0 = Byte(e[6]);
  r.b1 = Byte(l[9] << 4 | l[10]);
  r.b2 = Byte(l[12] << 4 | l[11]);
  r.qualityTarget = Byte(l[14] << 2 | l[13]);
  r.ba5 = (e[8] & 1) != 0;
  r.bc = Byte(l[15]);
  r.bd = Byte(l[16]);
  r.b9High = Byte((l[17] << 1 | e[7]) & 0x0F);
  return r;
}

// For sharpness 0..15 each branch stays within 0..15, the four bits that level 0 keeps. Codes 10
// and 24 reach 15 from sharpness 12 on; code 1 gives 0 up to sharpness 9.
int SharpnessEdgeLevel(int sensorCode, int s) {
  switch (sensorCode) {
    case 1: return std::max(s - 9, 0);
    case 10:
    case 24: return s > 11 ? 15 : s + 3;
    case 17: return std::max(s - 2, 0);
    case 20: return std::max(s - 8, 0);
    default: return s;
  }
}

}  // namespace zentrax::colour
