#pragma once
#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/zentra3/buttons.h"
#include "sim/zentra3/gamma_memory.h"
#include "sim/zentra3/sensor_bus.h"

namespace sim::zentra3 {

// One write of a chip register, in the order the camera received them.
struct RegisterWrite {
  std::uint8_t reg = 0;
  std::uint8_t value = 0;
  bool operator==(const RegisterWrite&) const = default;
};

// Vendor requests the chip answers.
constexpr std::uint8_t kRequestCustomRead = 0x03;    // in, value 0, index 0x0E, 2 bytes
constexpr std::uint8_t kRequestReadRegister = 0x0D;  // in, value 0, index = register, 1 byte
constexpr std::uint8_t kRequestWriteRegister = 0x0E; // out, value = byte, index = register, no data

// One bulk transfer that reached the chip: the bytes sent (out) or answered (in).
struct BulkTransfer {
  bool in = false;
  std::vector<std::uint8_t> data;
  bool operator==(const BulkTransfer&) const = default;
};

// The chip's colour stage, which acts on the sensor's picture before it is coded: the white-
// balance gains of red and blue (64 = 1) and, for each channel, the gamma memory's curve over
// the even input levels, when a whole curve has been loaded and the curves are in use
// (0xA6 = 0). With no curve a channel passes through.
struct ColourStage {
  std::uint8_t redGain = 64;
  std::uint8_t blueGain = 64;
  std::array<std::optional<std::array<std::uint8_t, GammaMemory::kEntries>>, 3> curves;
  bool Neutral() const { return redGain == 64 && blueGain == 64 && !curves[0] && !curves[1] && !curves[2]; }
  bool operator==(const ColourStage&) const = default;
};

// Outcome of a control request at the chip: accepted with the bytes moved, or stalled.
struct ControlResult {
  bool stalled = false;
  std::size_t transferred = 0;
};

// The bridge chip: its register file with the write log, the sensor-bus bridge, the button
// port, the gamma memory behind the bulk pipes and the word the custom request reads.
class Chip {
 public:
  Chip();

  // A vendor control request to the device. `in` tells the direction; `data` is the data stage
  // (filled for in requests, read for out requests).
  ControlResult VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                              bool in, std::span<std::uint8_t> data);
  // Bulk pipes: out carries gamma packets; in answers the 32-byte block set by tests.
  bool BulkOut(std::span<const std::uint8_t> data);
  std::size_t BulkIn(std::span<std::uint8_t> data);

  std::uint8_t ReadRegister(std::uint8_t reg);
  void WriteRegister(std::uint8_t reg, std::uint8_t value);
  // The register as last written (or its power-on value), without the side effects of a read.
  std::uint8_t Latched(std::uint8_t reg) const { return regs_[reg]; }

  const std::vector<RegisterWrite>& WriteLog() const { return writeLog_; }
  void ClearWriteLog() { writeLog_.clear(); }
  // Reads of a register through the vendor request since the last ClearReads.
  int Reads(std::uint8_t reg) const { return reads_[reg]; }
  void ClearReads() { std::fill(std::begin(reads_), std::end(reads_), 0); }
  const std::vector<BulkTransfer>& BulkLog() const { return bulkLog_; }

  SensorBus& Bus() { return bus_; }
  Buttons& ButtonPort() { return buttons_; }
  GammaMemory& Gamma() { return gamma_; }
  ColourStage Colour() const;
  void SetCustomWord(std::uint16_t word) { customWord_ = word; }
  void SetBulkInBlock(const std::array<std::uint8_t, 32>& block) { bulkIn_ = block; }

 private:
  std::uint8_t regs_[256] = {};
  std::vector<RegisterWrite> writeLog_;
  int reads_[256] = {};
  std::vector<BulkTransfer> bulkLog_;
  SensorBus bus_;
  Buttons buttons_;
  GammaMemory gamma_;
  std::uint16_t customWord_ = 0x0301;
  std::array<std::uint8_t, 32> bulkIn_{};
};

}  // namespace sim::zentra3
