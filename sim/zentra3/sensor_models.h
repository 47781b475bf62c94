#pragma once
// The image sensors a Zentra3 camera may carry: where each answers on the chip's serial bus, in
// which bus modes, and what its identity registers hold under which sensor lines.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace sim::zentra3 {

// How a sensor talks on the chip's serial bus.
enum class SensorBusKind {
  Byte,      // one data byte per register (bus modes 0x80 and 0x90)
  Word,      // two data bytes per register (bus mode 0x84)
  FourByte,  // the CCD without a bus address: four bytes straight into 0xC3..0xC6 (bus mode 0x83)
};

// The sensor lines of chip register 0xCC under which a sensor shows its identity registers;
// otherwise they read 0, as a sensor held in reset or standby answers.
enum class IdentityLines {
  Any,
  Line3High,          // bit 3 high
  Line3Low,           // bit 3 low
  ResetPulseEndsLow,  // bit 5 went low, high and low again: the pulse of the first probe
  ResetPulseEndsHigh, // bit 5 went high, low and high again: the reset pulse
  PageSelected,       // the page register 0x01 holds 0x0004 (word sensors)
};

// Model of one sensor: where it answers and what its identity registers hold. Registers not
// listed read 0 until written.
struct SensorModel {
  int code = 0;
  SensorBusKind kind = SensorBusKind::Byte;
  std::uint8_t busAddress = 0;
  // The bus modes it answers in (0xC0): 0x80 or 0x90 for byte transfers, 0x84 for words, 0x83
  // for the CCD. A sensor that speaks both bytes and words lists both.
  std::vector<std::uint8_t> busModes;
  IdentityLines lines = IdentityLines::Any;
  // Identity registers: byte sensors one byte per register, word sensors two.
  std::map<std::uint8_t, std::vector<std::uint8_t>> identity;
};

// The model of a sensor code (its first identity variant), or nothing for codes no sensor
// carries (0, 2, 16 and unknown).
std::optional<SensorModel> SensorModelForCode(int code);
// Every identity a sensor of the code may answer with (code 4: 0x82 or 0x84; code 17: 0x01 or
// 0x02; code 20: 0x20 or 0x21; code 21: any low nibble); empty for codes without a sensor.
std::vector<SensorModel> SensorModelVariants(int code);

}  // namespace sim::zentra3
