#pragma once
// The edge-enhancement set-up: the switches and levels kept in the sensor's registry key, their
// packing into the chip's edge registers, and the edge level a sharpness gives.
#include <array>
#include <cstdint>
#include <string>

#include "drivers/zentra3/settings_store.h"

namespace zentrax::colour {

constexpr int kEdgeSwitches = 9;  // EDGE_EN_00..08
constexpr int kEdgeLevels = 18;   // EDGE_LEVEL_00..17

std::u16string EdgeSwitchName(int index);
std::u16string EdgeLevelName(int index);

// The values as read (a missing value reads 0), not yet masked.
struct EdgeSetup {
  std::array<std::uint32_t, kEdgeSwitches> enable{};
  std::array<std::uint32_t, kEdgeLevels> level{};
};
EdgeSetup ReadEdgeSetup(SettingsStore& settings, int sensorCode);

// The register values of a set-up. 0xBA and 0xB9 change only some of their bits.
struct EdgeRegisters {
  std::uint8_t b7, b8, be, bf, b6, b0, b1, b2;
  std::uint8_t qualityTarget;  // for the hardware quality
  bool ba5;                    // bit 5 of 0xBA
  std::uint8_t bc, bd;
  std::uint8_t b9High;  // bits 4..7 of 0xB9, in the low nibble
};
EdgeRegisters PackEdgeRegisters(const EdgeSetup& setup);

// The edge level of EDGE_LEVEL_00 for a sharpness 0..15.
int SharpnessEdgeLevel(int sensorCode, int sharpness);

}  // namespace zentrax::colour
