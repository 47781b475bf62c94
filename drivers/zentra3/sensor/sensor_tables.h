#pragma once
// The per-sensor register tables: the chip's common and window tables written at capture start
// and the start-up sequence sent over the sensor bus.
#include <cstdint>
#include <span>

namespace zentrax::sensor {

struct ChipWrite {
  std::uint8_t reg;
  std::uint8_t value;
};

// How a sensor table's entries are laid out and sent.
enum class SensorTableKind {
  Byte,     // (bus address, register, value), the restarting byte write
  Word,     // (bus address, register, first byte, second byte), the word write
  Ccd,      // four bytes for bridge registers 0xC3..0xC6, the word write
  Records,  // code 14's count and records: page select, word flag, count, writes
};

constexpr std::size_t EntrySize(SensorTableKind kind) { return kind == SensorTableKind::Byte ? 3 : 4; }

struct SensorTableSet {
  int code;
  const char* name;
  std::span<const ChipWrite> common;
  std::span<const ChipWrite> window640;
  std::span<const ChipWrite> window320;
  SensorTableKind kind;
  std::span<const std::uint8_t> sensorTable;
};

// The tables of a sensor code; nothing for codes without tables (0, 2, 16 and unknown).
const SensorTableSet* SensorTablesFor(int code);

}  // namespace zentrax::sensor
