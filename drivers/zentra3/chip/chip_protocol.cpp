/*
 * Carries register, sensor-bus and gamma traffic to the camera chip over USB vendor requests and
 * bulk transfers. Sensor registers are reached through a bridge: address, register and data go
 * into chip registers, a write to the control register starts the transfer, and the control
 * register is then read until it shows idle. Since those bridge registers are shared, a whole
 * sequence runs under bridgeLock_, which must be re-entrant because the inner Read and Write take
 * it again. The pauses between steps go through a replaceable function. Gamma curves take the bulk
 * pipe instead, in small packets with a long pause after each.
 */
#include "drivers/zentra3/chip/chip_protocol.h"

#include <algorithm>
#include <memory>

#include "kernel/irql.h"

namespace zentrax {
namespace {

using kernel::Milliseconds;
using kernel::NTSTATUS;
using kernel::NT_SUCCESS;
using kernel::STATUS_INVALID_PARAMETER;
using kernel::STATUS_SUCCESS;
using kernel::STATUS_TIMEOUT;

constexpr kernel::Duration kReadPause = Milliseconds(4);
// With the 4 ms before and 5 ms after each read, ten polls pause for 90 ms in total before a
// time-out.
constexpr int kBridgePolls = 10;
constexpr kernel::Duration kPollPause = Milliseconds(5);
constexpr int kRestarts = 3;
constexpr kernel::Duration kRestartPause = Milliseconds(10);
constexpr kernel::Duration kWordRestartPause = Milliseconds(5);
constexpr int kSyncPolls = 200;
constexpr kernel::Duration kShortWritePause = Milliseconds(10);
constexpr kernel::Duration kBulkPause = Milliseconds(100);

// Values for the bridge's control register. Writing 1, 2 or 4 starts a transfer, so it has to come
// after the address, register and data; the register reads 0 again once the bridge is idle.
constexpr std::uint8_t kControlClear = 0;
constexpr std::uint8_t kControlWrite = 1;
constexpr std::uint8_t kControlRead = 2;
constexpr std::uint8_t kControlSyncWrite = 4;

bool IsPowerDownActiveHigh(int code) { return code == 3 || code == 23; }
// SetPowerStatus asks this first, so an active-high code must be listed here as well as in
// IsPowerDownActiveHigh. For codes not listed, the power-down bit of the port is left as it is.
bool HasPowerDownLine(int code) {
  switch (code) {
    case 3: case 4: case 6: case 7: case 8: case 11: case 18: case 19: case 20: case 22:
    case 23: case 24:
      return true;
    default:
      return false;
  }
}

bool AtPassiveLevel() { return kernel::CurrentIrql() == kernel::Irql::Passive; }

}  // namespace

ChipProtocol::ChipProtocol(usbcamera::CameraTransfers& transfers, Pause pause)
    : transfers_(transfers), pause_(std::move(pause)) {
  // An empty function selects the real kernel delay.
  if (!pause_) pause_ = [](kernel::Duration d) { kernel::Delay(d); };
}

void ChipProtocol::PauseFor(kernel::Duration length) { pause_(length); }

// The caller's value changes only after a successful read of exactly one byte. The polling methods
// depend on this: they start from 0xFF, so a failed first read looks busy and not idle.
NTSTATUS ChipProtocol::Read(std::uint8_t reg, std::uint8_t& value, bool pause) {
  if (!AtPassiveLevel()) {
    // Deferred by the framework: the byte lives with the request until it has run, and the
    // caller's value is left alone.
    auto byte = std::make_shared<std::uint8_t>(0);
    // The callback's copy of the shared pointer keeps the byte alive until the request completes.
    // The status answered here says nothing about the byte's content.
    return transfers_.VendorRequest(chip::kRequestReadRegister, 0, reg, {byte.get(), 1}, true, nullptr,
                                    [byte](NTSTATUS, std::uint32_t) {});
  }
  // Taken before the lock, so a lone read does not keep other threads off the bridge while it
  // waits. Within a longer sequence the caller holds the lock already.
  if (pause) PauseFor(kReadPause);
  kernel::WaitGuard hold(bridgeLock_);
  std::uint8_t byte = 0;
  std::uint32_t transferred = 0;
  const NTSTATUS status =
      transfers_.VendorRequest(chip::kRequestReadRegister, 0, reg, {&byte, 1}, true, &transferred);
  if (!NT_SUCCESS(status)) return status;
  if (transferred != 1) return kernel::STATUS_DEVICE_DATA_ERROR;
  value = byte;
  return STATUS_SUCCESS;
}

NTSTATUS ChipProtocol::Write(std::uint16_t reg, std::uint8_t value) {
  // Above passive level a thread must not block on a mutex, so this path goes without bridgeLock_.
  if (!AtPassiveLevel()) return transfers_.VendorRequest(chip::kRequestWriteRegister, value, reg, {}, false);
  kernel::WaitGuard hold(bridgeLock_);
  return transfers_.VendorRequest(chip::kRequestWriteRegister, value, reg, {}, false);
}

NTSTATUS ChipProtocol::ReadRegister(std::uint8_t reg, std::uint8_t& value) { return Read(reg, value, true); }

NTSTATUS ChipProtocol::ReadRegister2(std::uint8_t reg, std::uint8_t& value) { return Read(reg, value, false); }

NTSTATUS ChipProtocol::WriteRegister(std::uint16_t reg, std::uint8_t value) { return Write(reg, value); }

NTSTATUS ChipProtocol::ChangeBits(std::uint8_t reg, std::uint8_t bits, bool set) {
  // Held across the read and the write, so that no other locked change to the register falls
  // between them and is lost. When the read fails nothing is written.
  kernel::WaitGuard hold(bridgeLock_);
  std::uint8_t value = 0;
  const NTSTATUS read = Read(reg, value, true);
  if (!NT_SUCCESS(read)) return read;
  value = set ? static_cast<std::uint8_t>(value | bits) : static_cast<std::uint8_t>(value & ~bits);
  return Write(reg, value);
}

NTSTATUS ChipProtocol::CustomRead(std::uint16_t& word) {
  std::uint8_t bytes[2] = {};
  std::uint32_t transferred = 0;
  const NTSTATUS status =
      transfers_.VendorRequest(chip::kRequestCustomRead, 0, chip::kCustomReadIndex, bytes, true, &transferred);
  if (!NT_SUCCESS(status)) return status;
  if (transferred != 2) return kernel::STATUS_DEVICE_DATA_ERROR;
  // The low byte comes first: 0x34, 0x12 gives 0x1234.
  word = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  return STATUS_SUCCESS;
}

// Reads the bridge status up to ten times, each read followed by a 5 ms pause, until it reads
// idle. Needing the tenth read counts as a time-out even when that read was idle.
ChipProtocol::PollResult ChipProtocol::PollBridge() {
  std::uint8_t status = 0xFF;
  for (int poll = 1; poll <= kBridgePolls; ++poll) {
    const NTSTATUS read = Read(chip::kBridgeControl, status, true);
    PauseFor(kPollPause);
    const bool idle = NT_SUCCESS(read) && status == 0;
    if (idle && poll < kBridgePolls) return {STATUS_SUCCESS, false};
  }
  return {STATUS_TIMEOUT, true};
}

NTSTATUS ChipProtocol::BridgeRead(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t* first,
                                  std::uint8_t* second) {
  // The address, the start and the fetch of the received bytes form one transaction; another
  // transfer in between would replace the address or the result. On a time-out the outputs are set
  // to 0xFF, so the status must be checked to tell that from real data.
  kernel::WaitGuard hold(bridgeLock_);
  Write(chip::kBridgeAddress, busAddress);
  Write(chip::kBridgeRegister, reg);
  Write(chip::kBridgeControl, kControlRead);
  if (PollBridge().busy) {
    *first = 0xFF;
    if (second != nullptr) *second = 0xFF;
    return STATUS_TIMEOUT;
  }
  NTSTATUS status = Read(chip::kBridgeReceived0, *first, true);
  if (second != nullptr) {
    const NTSTATUS secondStatus = Read(chip::kBridgeReceived0 + 1, *second, true);
    // The first failure is the one reported, though the second byte is fetched either way.
    if (NT_SUCCESS(status)) status = secondStatus;
  }
  return status;
}

NTSTATUS ChipProtocol::ReadI2C(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t& value) {
  return BridgeRead(busAddress, reg, &value, nullptr);
}

NTSTATUS ChipProtocol::ReadI2C_Word(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t& first,
                                    std::uint8_t& second) {
  // Sensor code 1 has no bus address to read from. The call succeeds but leaves first and second
  // untouched, so callers should give them a value beforehand.
  if (sensorCode_ == 1) return STATUS_SUCCESS;
  return BridgeRead(busAddress, reg, &first, &second);
}

// Loads the bridge and starts it, without waiting for the end. The caller must hold bridgeLock_
// until it has finished polling. The control register is cleared first and written last, and the
// status answered is that of this last, starting write.
NTSTATUS ChipProtocol::StartPolledWrite(std::uint8_t busAddress, std::uint8_t reg,
                                        std::uint8_t value, std::uint8_t start) {
  Write(chip::kBridgeControl, kControlClear);
  Write(chip::kBridgeAddress, busAddress);
  Write(chip::kBridgeRegister, reg);
  Write(chip::kBridgeData0, value);
  return Write(chip::kBridgeControl, start);
}

NTSTATUS ChipProtocol::WriteI2C(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  const NTSTATUS started = StartPolledWrite(busAddress, reg, value, kControlWrite);
  // A bridge that stays busy outranks the status of the start.
  return PollBridge().busy ? STATUS_TIMEOUT : started;
}

NTSTATUS ChipProtocol::WriteI2C2(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  StartPolledWrite(busAddress, reg, value, kControlWrite);
  std::uint8_t status = 0xFF;
  Read(chip::kBridgeControl, status, true);
  // A restart only toggles the control register, as the bridge still holds address, register and
  // data. Counting the first start, the write is tried up to four times, and the last status read
  // alone decides the result.
  for (int restart = 0; restart < kRestarts && status != 0; ++restart) {
    Write(chip::kBridgeControl, kControlClear);
    Write(chip::kBridgeControl, kControlWrite);
    PauseFor(kRestartPause);
    Read(chip::kBridgeControl, status, true);
  }
  return status != 0 ? STATUS_TIMEOUT : STATUS_SUCCESS;
}

NTSTATUS ChipProtocol::WriteI2CSync(std::uint8_t busAddress, std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  const NTSTATUS started = StartPolledWrite(busAddress, reg, value, kControlSyncWrite);
  std::uint8_t status = 0xFF;
  for (int poll = 0; poll < kSyncPolls; ++poll) {
    // Polls without pauses, for up to 200 reads. The answer is the status of the start, so success
    // does not tell the caller that the bridge became idle.
    if (NT_SUCCESS(Read(chip::kBridgeControl, status, false)) && status == 0) break;
  }
  return started;
}

// The short form for exposure changes: it writes no bus address and relies on the one an earlier
// transfer left in the bridge. It does not wait for idle either; one status read, whose result is
// not used, and a fixed 10 ms pause take the place of polling.
NTSTATUS ChipProtocol::WriteExposureI2C(std::uint8_t reg, std::uint8_t value) {
  kernel::WaitGuard hold(bridgeLock_);
  Write(chip::kBridgeRegister, reg);
  Write(chip::kBridgeData0, value);
  const NTSTATUS started = Write(chip::kBridgeControl, kControlWrite);
  std::uint8_t status = 0;
  Read(chip::kBridgeControl, status, true);
  PauseFor(kShortWritePause);
  return started;
}

NTSTATUS ChipProtocol::WriteI2C_Word(const std::array<std::uint8_t, 4>& bytes) {
  kernel::WaitGuard hold(bridgeLock_);
  // The CCD of sensor code 1 has no bus address: its four bytes start at the register byte.
  const std::uint8_t first = sensorCode_ == 1 ? chip::kBridgeRegister : chip::kBridgeAddress;
  Write(chip::kBridgeControl, kControlClear);
  // The four bytes fill consecutive registers. With a bus address, bytes[0] is that address; for
  // sensor code 1 it is already the register byte, and the run ends one register later.
  for (int i = 0; i < 4; ++i) Write(static_cast<std::uint8_t>(first + i), bytes[i]);
  Write(chip::kBridgeControl, kControlWrite);
  std::uint8_t status = 0xFF;
  Read(chip::kBridgeControl, status, true);
  // Only bit 0 counts as busy here, unlike the other writes, which wait for the whole byte to be
  // 0.
  for (int restart = 0; restart < kRestarts && (status & 0x01) != 0; ++restart) {
    Write(chip::kBridgeControl, kControlClear);
    Write(chip::kBridgeControl, kControlWrite);
    PauseFor(kWordRestartPause);
    Read(chip::kBridgeControl, status, true);
  }
  return (status & 0x01) != 0 ? STATUS_TIMEOUT : STATUS_SUCCESS;
}

NTSTATUS ChipProtocol::BulkCommand(std::span<std::uint8_t> buffer, bool in) {
  // The first byte is the gamma channel, 0 to 2. The check covers input as well, so a caller of
  // GetBulkInData must set that byte before the call.
  if (buffer.empty() || buffer[0] > 2) return STATUS_INVALID_PARAMETER;
  std::uint32_t transferred = 0;
  const NTSTATUS status = transfers_.BulkCommand(buffer, in, &transferred);
  PauseFor(kBulkPause);
  return status;
}

NTSTATUS ChipProtocol::GetBulkInData(std::span<std::uint8_t, 32> buffer) {
  return BulkCommand(buffer, true);
}

// Sends every second level of the curve: 16 packets of 31 entries and one of 16 make 512, each
// packet led by its channel byte. The first packet holds levels 0 to 60, the next starts at 62,
// and the last covers 992 to 1022. With 100 ms after each of the 17 packets, one channel takes at
// least 1.7 s under the lock. A failure stops the upload, with the earlier packets already sent.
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
    // Without a source curve this yields a straight ramp that reaches 255 at the channel's own
    // high level. For channel 0, level 300 becomes 129 and all levels from 595 up are 255.
    GammaEx_256_To_1024(0, kHighLevels[channel], nullptr, curve);
    // All three channels are tried even when one fails. The OR keeps the failure bit, so the
    // result still tests as failed, but its code may be a mix of several and should not be
    // compared with one status.
    combined |= WriteGamma(curve, channel);
  }
  return combined;
}

NTSTATUS ChipProtocol::DropFrames(int count) {
  kernel::WaitGuard hold(bridgeLock_);
  std::uint8_t target = 0;
  std::uint8_t quality = 0;
  Read(chip::kQualityTarget, target, true);
  Read(chip::kQuality, quality, true);
  const std::uint8_t step = quality & 0x0F;
  // The count goes into bits 5 to 7 and bit 4 is set beside the step: count 3 with step 5 writes
  // 0x75, and the last write puts back 0x05. Counts above 7 lose their upper bits, so 9 acts as 1.
  Write(chip::kQuality, static_cast<std::uint8_t>(step | (count & 0x07) << 5 | 0x10));
  Write(chip::kQualityTarget, target);
  return Write(chip::kQuality, step);
}

void ChipProtocol::SetHWAutoQuality(bool automatic, int target, int step) {
  kernel::WaitGuard hold(bridgeLock_);
  std::uint8_t targetRegister = 0;
  std::uint8_t quality = 0;
  Read(chip::kQualityTarget, targetRegister, true);
  // Only the low nibbles of both registers change; the high ones are read back and kept. Automatic
  // mode sets the target and a step of 15, while manual mode clears the target and writes the
  // caller's step, with anything below 1 raised to 1.
  const int targetNibble = automatic ? (target & 0x0F) : 0;
  Write(chip::kQualityTarget,
                      static_cast<std::uint8_t>((targetRegister & 0xF0) | targetNibble));
  Read(chip::kQuality, quality, true);
  const int stepNibble = automatic ? 0x0F : (step <= 1 ? 1 : (step & 0x0F));
  Write(chip::kQuality, static_cast<std::uint8_t>((quality & 0xF0) | stepNibble));
}

NTSTATUS ChipProtocol::SetPowerStatus(bool on) {
  kernel::WaitGuard hold(bridgeLock_);
  // Both this bit and the sensor power bit mean off when set, hence the inverted argument.
  ChangeBits(chip::kPort, chip::kPortPowerSwitch, !on);
  NTSTATUS status = ChangeBits(chip::kSensorPower, chip::kSensorPowerOff, !on);
  if (HasPowerDownLine(sensorCode_)) {
    // The power-down line is active low on most sensors, active high on codes 3 and 23.
    const bool lineHigh = IsPowerDownActiveHigh(sensorCode_) ? on : !on;
    status = ChangeBits(chip::kPort, chip::kPortPowerDown, lineHigh);
  }
  return status;
}

void GammaEx_256_To_1024(int low, int high, const std::uint8_t* curve256, GammaCurve& out) {
  for (int level = 0; level < kGammaLevels; ++level) {
    int value;
    if (level < low) {
      value = curve256 != nullptr ? curve256[0] : 0;
    } else if (level <= high && high > low) {
      // Scales to tenths and adds 5 to round to the nearest index: with low 0 and high 556, level
      // 278 gives 1275, then 1280 / 10 = 128. The level equal to high lands exactly on 255, so the
      // index stays inside the 256 entries, and the high > low test keeps the divisor above zero.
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
