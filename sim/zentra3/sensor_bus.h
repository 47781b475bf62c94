#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim/zentra3/sensor_models.h"

namespace sim::zentra3 {

// One transfer that reached the sensor: its bus address (0 for the CCD without one), register
// and the data bytes it carried.
struct SensorWrite {
  std::uint8_t busAddress = 0;
  std::uint8_t reg = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const SensorWrite&) const = default;
};

// The chip's serial-bus bridge (registers 0xC1..0xC8) with the sensor behind it.
// 0xC1 written: 0 clear, 1 start a write, 2 start a read, 4 start a synchronous write.
// 0xC1 read: 0 idle, 0x01 busy for the configured number of reads after a start, 0x10 when
// nobody answered (it stays so until 0xC1 is cleared, so a poll sees it as busy).
class SensorBus {
 public:
  static constexpr std::uint8_t kStatusBusy = 0x01;
  static constexpr std::uint8_t kStatusNoAnswer = 0x10;

  void SetSensor(std::optional<SensorModel> model);
  const std::optional<SensorModel>& Sensor() const { return sensor_; }
  // Status reads that report busy after each start (0: idle at once).
  void SetBusyReads(int reads) { busyReads_ = reads; }
  // When set, the sensor answers nothing at all, as if it were absent or hung.
  void SetNoAnswer(bool on) { noAnswer_ = on; }

  // A write of the port register 0xCC: the sensor sees its reset and standby lines.
  void PortWritten(std::uint8_t value);
  // A write of 0xC1. `regs` is the chip's register file: the bridge takes address, register,
  // data and bus mode from it and leaves received bytes in 0xC7 and 0xC8.
  void Control(std::uint8_t value, std::uint8_t (&regs)[256]);
  // A read of 0xC1.
  std::uint8_t ReadStatus();

  const std::vector<SensorWrite>& Writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  // A sensor register's current bytes (identity or last written), empty when never set.
  std::vector<std::uint8_t> SensorRegister(std::uint8_t reg) const;
  // The register as a read under the port value `port` answers it.
  std::vector<std::uint8_t> ReadSensorRegister(std::uint8_t reg, std::uint8_t port) const;

 private:
  bool Answers(std::uint8_t busAddress, std::uint8_t busMode) const;
  bool IdentityShown(std::uint8_t port) const;
  void Start(bool answered);

  std::optional<SensorModel> sensor_;
  std::map<std::uint8_t, std::vector<std::uint8_t>> written_;
  std::vector<SensorWrite> writes_;
  int busyReads_ = 0;
  int busyLeft_ = 0;
  bool noAnswer_ = false;
  std::uint8_t status_ = 0;
  // The last levels of the reset line (port bit 5), one entry per change, newest last.
  std::vector<bool> resetLevels_;
};

}  // namespace sim::zentra3
