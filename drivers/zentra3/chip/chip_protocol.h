#pragma once
// The bridge chip's registers, the sensor bus behind its bridge registers 0xC1..0xC8, the gamma
// memory over the bulk pipes, and three small chip operations, all over the camera framework's
// control and bulk transfers.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "drivers/usbcamera/transfer/camera_transfers.h"
#include "drivers/zentra3/chip/chip_registers.h"
#include "kernel/clock.h"
#include "kernel/sync.h"

namespace zentrax {

constexpr int kGammaLevels = 1024;
using GammaCurve = std::array<std::uint8_t, kGammaLevels>;

class ChipProtocol {
 public:
  // Pauses are relative waits; the kernel clock's by default, a recorder in tests.
  using Pause = std::function<void(kernel::Duration)>;

  explicit ChipProtocol(usbcamera::CameraTransfers& transfers, Pause pause = {});

  // The detected sensor (Part of sensor detection); some transfers depend on it.
  void SetSensorCode(int code) { sensorCode_ = code; }
  int SensorCode() const { return sensorCode_; }

  // The one lock of the sensor-bus bridge and of the chip's read-modify-write registers. Every
  // operation below takes it; callers that need several transfers in a row (a sensor set-up,
  // the short writes after an addressed one) hold it around them. Re-entrant.
  kernel::Mutex& BridgeLock() { return bridgeLock_; }

  // Single register accesses. At passive level they run at once under the bridge lock; at
  // dispatch level the framework defers them and they answer STATUS_PENDING (a read then
  // leaves `value` as it was). Everything else here runs at passive level only.
  // The read waits 4 ms before it is sent; ReadRegister2 (the register read of camera-control
  // id 1289) does not.
  kernel::NTSTATUS ReadRegister(std::uint8_t reg, std::uint8_t& value);
  kernel::NTSTATUS ReadRegister2(std::uint8_t reg, std::uint8_t& value);
  // The register number is the request's whole 16-bit index, as camera-control id 1288 passes
  // it on: the camera answers for the numbers it has.
  kernel::NTSTATUS WriteRegister(std::uint16_t reg, std::uint8_t value);
  // Sets or clears `bits` of a register by read, modify and write, whole under the bridge lock.
  kernel::NTSTATUS ChangeBits(std::uint8_t reg, std::uint8_t bits, bool set);
  // The chip's custom word (vendor request 0x03).
  kernel::NTSTATUS CustomRead(std::uint16_t& word);

  // Bridge read; on time-out STATUS_TIMEOUT and 0xFF.
  kernel::NTSTATUS ReadI2C(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t& value);
  // Bridge read of two bytes; STATUS_TIMEOUT and 0xFF 0xFF on time-out; sensor code 1 reads
  // nothing and succeeds.
  kernel::NTSTATUS ReadI2C_Word(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t& first,
                                std::uint8_t& second);
  kernel::NTSTATUS WriteI2C(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value);
  kernel::NTSTATUS WriteI2C2(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value);
  kernel::NTSTATUS WriteI2CSync(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value);
  kernel::NTSTATUS WriteExposureI2C(std::uint8_t reg, std::uint8_t value);
  kernel::NTSTATUS WriteI2C_Word(const std::array<std::uint8_t, 4>& bytes);

  // One bulk transfer of the buffer, then a 100 ms pause; a buffer whose first byte is above 2
  // (or an empty one) is refused with STATUS_INVALID_PARAMETER before anything is sent.
  kernel::NTSTATUS BulkCommand(std::span<std::uint8_t> buffer, bool in);
  kernel::NTSTATUS GetBulkInData(std::span<std::uint8_t, 32> buffer);

  // Uploads the even entries of a curve to gamma channel 0 (red), 1 (green) or 2 (blue).
  kernel::NTSTATUS WriteGamma(const GammaCurve& curve, int channel);
  // Uploads the identity curve stretched to 0..595, 0..753 and 0..556.
  kernel::NTSTATUS SetDefaultGamma();

  kernel::NTSTATUS DropFrames(int count);
  // With automatic quality: target in 0xBA, 0x0F in 0xB9; without: 0 and the step (at least 1).
  void SetHWAutoQuality(bool automatic, int target, int step);
  kernel::NTSTATUS SetPowerStatus(bool on);

 private:
  struct PollResult {
    kernel::NTSTATUS status;
    bool busy;
  };
  PollResult PollBridge();
  kernel::NTSTATUS BridgeRead(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t* first,
                              std::uint8_t* second);
  kernel::NTSTATUS StartPolledWrite(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value,
                                    std::uint8_t start);
  kernel::NTSTATUS Read(std::uint8_t reg, std::uint8_t& value, bool pause);
  kernel::NTSTATUS Write(std::uint16_t reg, std::uint8_t value);
  void PauseFor(kernel::Duration length);

  usbcamera::CameraTransfers& transfers_;
  Pause pause_;
  kernel::Mutex bridgeLock_;
  int sensorCode_ = 0;
};

// The stretch of a 256-step curve (or, without one, of the identity) over the 1,024 input
// levels: below `low` the first entry, from `low` to `high` the entry of the proportional
// index, above `high` the last entry.
void GammaEx_256_To_1024(int low, int high, const std::uint8_t* curve256, GammaCurve& out);

}  // namespace zentrax
