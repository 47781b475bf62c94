#pragma once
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

// What port bit 3 of chip register 0xCC must read for the sensor to answer (some sensors share
// a bus address and are told apart by that line).
enum class PortLine3 { Any, High, Low };

// Model of one sensor: where it answers and what its identity registers hold. Registers not
// listed read 0 until written.
struct SensorModel {
  int code = 0;
  SensorBusKind kind = SensorBusKind::Byte;
  std::uint8_t busAddress = 0;
  PortLine3 line3 = PortLine3::Any;
  // Identity registers: byte sensors one byte per register, word sensors two.
  std::map<std::uint8_t, std::vector<std::uint8_t>> identity;
};

// The model of a sensor code, or nothing for codes no sensor carries (0, 2, 16 and unknown).
std::optional<SensorModel> SensorModelForCode(int code);

}  // namespace sim::zentra3
