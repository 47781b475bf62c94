#include "drivers/zentra3/chip/chip_protocol.h"

#include <algorithm>

namespace zentrax {
namespace {

using kernel::Milliseconds;
using kernel::NTSTATUS;
using kernel::NT_SUCCESS;
using kernel::STATUS_INVALID_PARAMETER;
using kernel::STATUS_SUCCESS;
using kernel::STATUS_TIMEOUT;

constexpr int kBridgePolls = 10;
constexpr kernel::Duration kPollPause = Milliseconds(5);
constexpr int kRestarts = 3;
constexpr kernel::Duration kRestartPause = Milliseconds(10);
constexpr kernel::Duration kWordRestartPause = Milliseconds(5);
constexpr int kSyncPolls = 200;
constexpr kernel::Duration kShortWritePause = Milliseconds(10);
constexpr kernel::Duration kBulkPause = Milliseconds(100);

constexpr std::uint8_t kControlClear = 0;
constexpr std::uint8_t kControlWrite = 1;
constexpr std::uint8_t kControlRead = 2;
constexpr std::uint8_t kControlSyncWrite = 4;

bool IsPowerDownActiveHigh(int code) { return code == 3 || code == 23; }
bool HasPowerDownLine(int code) {
  switch (code) {
    case 3: case 4: case 6: case 7: case 8: case 11: case 18: case 19: case 20: case 22:
    case 23: case 24:
      return true;
    default:
      return false;
  }
}

}  // namespace

ChipProtocol::ChipProtocol(ChipPort& port, BulkPort& bulk, Pause pause)
    : port_(port), bulk_(bulk), pause_(std::move(pause)) {
  if (!pause_) pause_ = [](kernel::Duration d) { kernel::Delay(d); };
}

NTSTATUS ChipProtocol::ReadRegister(std::uint8_t reg, std::uint8_t& value) {
  return port_.ReadRegister(reg, value);
}

NTSTATUS ChipProtocol::ReadRegister2(std::uint8_t reg, std::uint8_t& value) {
  return port_.ReadRegisterNow(reg, value);
}

NTSTATUS ChipProtocol::WriteRegister(std::uint8_t reg, std::uint8_t value) {
  return port_.WriteRegister(reg, value);
}

// Reads the bridge status up to ten times, each read followed by a 5 ms pause, until it reads
// idle. Needing the tenth read counts as a time-out even when that read was idle.
ChipProtocol::PollResult ChipProtocol::PollBridge() {
  std::uint8_t status = 0xFF;
  for (int poll = 1; poll <= kBridgePolls; ++poll) {
    const NTSTATUS read = port_.ReadRegister(chip::kBridgeControl, status);
    pause_(kPollPause);
    const bool idle = NT_SUCCESS(read) && status == 0;
    if (idle && poll < kBridgePolls) return {STATUS_SUCCESS, false};
  }
  return {STATUS_TIMEOUT, true};
}

NTSTATUS ChipProtocol::BridgeRead(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t* first,
                                  std::uint8_t* second) {
  kernel::WaitGuard hold(bridgeLock_);
  port_.WriteRegister(chip::kBridgeAddress, busAddress);
  port_.WriteRegister(chip::kBridgeRegister, reg);
  port_.WriteRegister(chip::kBridgeControl, kControlRead);
  if (PollBridge().busy) {
    *first = 0xFF;
    if (second != nullptr) *second = 0xFF;
    return STATUS_TIMEOUT;
  }
  NTSTATUS status = port_.ReadRegister(chip::kBridgeReceived0, *first);
  if (second != nullptr) {
    const NTSTATUS secondStatus = port_.ReadRegister(chip::kBridgeReceived0 + 1, *second);
    if (NT_SUCCESS(status)) status = secondStatus;
  }
  return status;
}

NTSTATUS ChipProtocol::ReadI2C(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t& value) {
  return BridgeRead(busAddress, reg, &value, nullptr);
}

NTSTATUS ChipProtocol::ReadI2C_Word(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t& first,
                                    std::uint8_t& second) {
  if (sensorCode_ == 1) return STATUS_SUCCESS;
  return BridgeRead(busAddress, reg, &first, &second);
}

NTSTATUS ChipProtocol::StartPolledWrite(std::uint8_t busAddress, std::uint8_t reg,
                                        std::uint8_t value, std::uint8_t start) {
  port_.WriteRegister(chip::kBridgeControl, kControlClear);
  port_.WriteRegister(chip::kBridgeAddress, busAddress);
  port_.WriteRegister(chip::kBridgeRegister, reg);
  port_.WriteRegister(chip::kBridgeData0, value);
  return port_.WriteRegister(chip::kBridgeControl, start);
}

NTSTATUS ChipProtocol::WriteI2C(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  const NTSTATUS started = StartPolledWrite(busAddress, reg, value, kControlWrite);
  return PollBridge().busy ? STATUS_TIMEOUT : started;
}

NTSTATUS ChipProtocol::WriteI2C2(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  StartPolledWrite(busAddress, reg, value, kControlWrite);
  std::uint8_t status = 0xFF;
  port_.ReadRegister(chip::kBridgeControl, status);
  for (int restart = 0; restart < kRestarts && status != 0; ++restart) {
    port_.WriteRegister(chip::kBridgeControl, kControlClear);
    port_.WriteRegister(chip::kBridgeControl, kControlWrite);
    pause_(kRestartPause);
    port_.ReadRegister(chip::kBridgeControl, status);
  }
  return status != 0 ? STATUS_TIMEOUT : STATUS_SUCCESS;
}

NTSTATUS ChipProtocol::WriteI2CSync(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  const NTSTATUS started = StartPolledWrite(busAddress, reg, value, kControlSyncWrite);
  std::uint8_t status = 0xFF;
  for (int poll = 0; poll < kSyncPolls; ++poll) {
    if (NT_SUCCESS(port_.ReadRegisterNow(chip::kBridgeControl, status)) && status == 0) break;
  }
  return started;
}

NTSTATUS ChipProtocol::WriteExposureI2C(std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  port_.WriteRegister(chip::kBridgeRegister, reg);
  port_.WriteRegister(chip::kBridgeData0, value);
  const NTSTATUS started = port_.WriteRegister(chip::kBridgeControl, kControlWrite);
  std::uint8_t status = 0;
  port_.ReadRegister(chip::kBridgeControl, status);
  pause_(kShortWritePause);
  return started;
}

NTSTATUS ChipProtocol::WriteI2C_Word(const std::array<std::uint8_t, 4>& bytes) {
  kernel::WaitGuard hold(bridgeLock_);
  // The CCD of sensor code 1 has no bus address: its four bytes start at the register byte.
  const std::uint8_t first = sensorCode_ == 1 ? chip::kBridgeRegister : chip::kBridgeAddress;
  port_.WriteRegister(chip::kBridgeControl, kControlClear);
  for (int i = 0; i < 4; ++i) port_.WriteRegister(static_cast<std::uint8_t>(first + i), bytes[i]);
  port_.WriteRegister(chip::kBridgeControl, kControlWrite);
  std::uint8_t status = 0xFF;
  port_.ReadRegister(chip::kBridgeControl, status);
  for (int restart = 0; restart < kRestarts && (status & 0x01) != 0; ++restart) {
    port_.WriteRegister(chip::kBridgeControl, kControlClear);
    port_.WriteRegister(chip::kBridgeControl, kControlWrite);
    pause_(kWordRestartPause);
    port_.ReadRegister(chip::kBridgeControl, status);
  }
  return (status & 0x01) != 0 ? STATUS_TIMEOUT : STATUS_SUCCESS;
}

NTSTATUS ChipProtocol::BulkCommand(std::span<std::uint8_t> buffer, bool in) {
  if (buffer.empty() || buffer[0] > 2) return STATUS_INVALID_PARAMETER;
  std::uint32_t transferred = 0;
  const NTSTATUS status = bulk_.BulkTransfer(buffer, in, transferred);
  pause_(kBulkPause);
  return status;
}

NTSTATUS ChipProtocol::GetBulkInData(std::span<std::uint8_t, 32> buffer) {
  return BulkCommand(buffer, true);
}

NTSTATUS ChipProtocol::WriteGamma(const GammaCurve& curve, int channel) {
  if (channel < 0 || channel > 2) return STATUS_INVALID_PARAMETER;
  constexpr int kFullPackets = 16;
  constexpr int kEntriesPerPacket = 31;
  constexpr int kLastEntries = 16;
  kernel::WaitGuard hold(bridgeLock_);
  NTSTATUS status = STATUS_SUCCESS;
  int level = 0;  // the even levels 0, 2, ..., 1022 in order
  for (int packet = 0; packet <= kFullPackets; ++packet) {
    const int entries = packet < kFullPackets ? kEntriesPerPacket : kLastEntries;
    std::array<std::uint8_t, 32> bytes{};
    bytes[0] = static_cast<std::uint8_t>(channel);
    for (int i = 1; i <= entries; ++i, level += 2) bytes[i] = curve[level];
    status = BulkCommand(std::span(bytes).first(static_cast<std::size_t>(entries) + 1), false);
    if (!NT_SUCCESS(status)) return status;
  }
  return status;
}

NTSTATUS ChipProtocol::SetDefaultGamma() {
  constexpr int kHighLevels[3] = {595, 753, 556};
  NTSTATUS combined = STATUS_SUCCESS;
  for (int channel = 0; channel < 3; ++channel) {
    GammaCurve curve{};
    GammaEx_256_To_1024(0, kHighLevels[channel], nullptr, curve);
    combined |= WriteGamma(curve, channel);
  }
  return combined;
}

NTSTATUS ChipProtocol::DropFrames(int count) {
  kernel::WaitGuard hold(bridgeLock_);
  std::uint8_t target = 0;
  std::uint8_t quality = 0;
  port_.ReadRegister(chip::kQualityTarget, target);
  port_.ReadRegister(chip::kQuality, quality);
  const std::uint8_t step = quality & 0x0F;
  port_.WriteRegister(chip::kQuality, static_cast<std::uint8_t>(step | (count & 0x07) << 5 | 0x10));
  port_.WriteRegister(chip::kQualityTarget, target);
  return port_.WriteRegister(chip::kQuality, step);
}

void ChipProtocol::SetHWAutoQuality(bool automatic, int target, int step) {
  kernel::WaitGuard hold(bridgeLock_);
  std::uint8_t targetRegister = 0;
  std::uint8_t quality = 0;
  port_.ReadRegister(chip::kQualityTarget, targetRegister);
  const int targetNibble = automatic ? (target & 0x0F) : 0;
  port_.WriteRegister(chip::kQualityTarget,
                      static_cast<std::uint8_t>((targetRegister & 0xF0) | targetNibble));
  port_.ReadRegister(chip::kQuality, quality);
  const int stepNibble = automatic ? 0x0F : (step <= 1 ? 1 : (step & 0x0F));
  port_.WriteRegister(chip::kQuality, static_cast<std::uint8_t>((quality & 0xF0) | stepNibble));
}

NTSTATUS ChipProtocol::ChangeBit(std::uint8_t reg, std::uint8_t bit, bool set) {
  std::uint8_t value = 0;
  port_.ReadRegister(reg, value);
  value = set ? static_cast<std::uint8_t>(value | bit) : static_cast<std::uint8_t>(value & ~bit);
  return port_.WriteRegister(reg, value);
}

NTSTATUS ChipProtocol::SetPowerStatus(bool on) {
  kernel::WaitGuard hold(bridgeLock_);
  ChangeBit(chip::kPort, 0x40, !on);
  NTSTATUS status = ChangeBit(chip::kSensorPower, 0x10, !on);
  if (HasPowerDownLine(sensorCode_)) {
    // The power-down line is active low on most sensors, active high on codes 3 and 23.
    const bool lineHigh = IsPowerDownActiveHigh(sensorCode_) ? on : !on;
    status = ChangeBit(chip::kPort, 0x08, lineHigh);
  }
  return status;
}

void GammaEx_256_To_1024(int low, int high, const std::uint8_t* curve256, GammaCurve& out) {
  for (int level = 0; level < kGammaLevels; ++level) {
    int value;
    if (level < low) {
      value = curve256 != nullptr ? curve256[0] : 0;
    } else if (level <= high && high > low) {
      const int index = ((level - low) * 2550 / (high - low) + 5) / 10;
      value = curve256 != nullptr ? curve256[index] : index;
    } else {
      // Above the range; with high == low every level from there on is above it.
      value = curve256 != nullptr ? curve256[255] : 255;
    }
    out[static_cast<std::size_t>(level)] = static_cast<std::uint8_t>(value);
  }
}

}  // namespace zentrax
