/*
 * Turns camera control accesses into USB class requests on endpoint zero's interface recipient,
 * and layers chip and sensor register access on top of them. A number or register operation
 * becomes a short byte array, passes through ClassControl, which checks it against one table of
 * control lengths, and leaves through SendClassRequest, which calls the injected sender. Register
 * operations also share one mutex, held for as long as their requests must stay together. A failed
 * status travels back up unchanged, and a caller's output is written only after success.
 */
#include "drivers/zentra5/control/uvc_requests.h"

#include <algorithm>
#include <vector>

#include "kernel/irql.h"
#include "kernel/usb.h"

namespace zentra5 {

using namespace kernel;
using namespace kernel::usb;

namespace {

struct ControlEntry {
  std::uint8_t interface, entity, selector;
  std::size_t length;
};

// The key is all three numbers, because selectors repeat between entities: 4 is the exposure time
// on the camera terminal and sensor access on the extension unit. A control without a row here
// cannot be reached through ClassControl.
constexpr ControlEntry kControlTable[] = {
    {kControlInterface, kCameraTerminal, kAutoExposureMode, 1},
    {kControlInterface, kCameraTerminal, kExposureTimeAbsolute, 4},
    {kControlInterface, kProcessingUnit, kBacklightCompensation, 2},
    {kControlInterface, kProcessingUnit, kBrightness, 2},
    {kControlInterface, kProcessingUnit, kContrast, 2},
    {kControlInterface, kProcessingUnit, kPowerLineFrequency, 1},
    {kControlInterface, kProcessingUnit, kHue, 2},
    {kControlInterface, kProcessingUnit, kSaturation, 2},
    {kControlInterface, kProcessingUnit, kSharpness, 2},
    {kControlInterface, kProcessingUnit, kGamma, 2},
    {kControlInterface, kExtensionUnit, kChipRegisterAccess, 3},
    {kControlInterface, kExtensionUnit, kChipParameterBlock, kParameterBlockSize},
    {kControlInterface, kExtensionUnit, kSensorRegisterAccess, 4},
    {kStreamingInterface, 0, kProbeControl, kStreamingControlSize},
    {kStreamingInterface, 0, kCommitControl, kStreamingControlSize},
};

// The two register controls number their operations separately: a first byte of 1 is a read for
// the chip but a write for the sensor.
constexpr std::uint8_t kChipRead = 1, kChipWrite = 0;
constexpr std::uint8_t kSensorWrite = 1, kSensorBus = 0x20;

// One thread's turn at the chip and sensor registers. Above passive level no request goes out
// (each is refused), so there is no turn to wait for.
class RegisterTurn {
 public:
  // The level is sampled once, and the pointer remembers the result, so the destructor releases
  // exactly when this constructor waited.
  explicit RegisterTurn(Mutex& access) : access_(CurrentIrql() == Irql::Passive ? &access : nullptr) {
    if (access_) access_->Wait();
  }
  ~RegisterTurn() {
    if (access_) access_->Release();
  }
  // A copy would release the mutex a second time.
  RegisterTurn(const RegisterTurn&) = delete;
  RegisterTurn& operator=(const RegisterTurn&) = delete;

 private:
  Mutex* access_;
};

}  // namespace

std::optional<std::size_t> ControlLength(std::uint8_t interface, std::uint8_t entity, std::uint8_t selector) {
  for (const ControlEntry& e : kControlTable) {
    if (e.interface == interface && e.entity == entity && e.selector == selector) return e.length;
  }
  return std::nullopt;
}

UvcRequests::UvcRequests(SyncRequest send, Pause pause) : send_(std::move(send)), pause_(std::move(pause)) {}

void UvcRequests::PauseFor(Duration length) {
  // An empty std::function throws when called, so the default pause must be tested for first.
  if (pause_) pause_(length);
  else Delay(length);
}

NTSTATUS UvcRequests::SendClassRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                       std::span<std::uint8_t> data) {
  // Reported as a failure: a caller must not take a request that never went for one done.
  if (CurrentIrql() != Irql::Passive) return STATUS_NOT_IMPLEMENTED;
  // Bit 7 of the request code gives the direction: 0x81 (GET_CUR) reads from the camera, 0x01
  // (SET_CUR) writes to it.
  const bool in = (request & 0x80) != 0;
  // The data travel through a private copy, so a late completion never touches the caller's.
  std::vector<std::uint8_t> copy(data.begin(), data.end());
  auto urb = MakeControlUrb(in ? Direction::In : Direction::Out, RequestKind::Class, Recipient::Interface, request,
                            value, index, copy);
  const NTSTATUS status = send_ ? send_(urb) : STATUS_DEVICE_DATA_ERROR;
  if (!NT_SUCCESS(status)) return status;
  if (in) {
    // A control answers with its whole length; a short answer is not a value.
    if (urb->TransferredLength != data.size()) return STATUS_DEVICE_DATA_ERROR;
    std::copy(copy.begin(), copy.end(), data.begin());
  }
  return STATUS_SUCCESS;
}

NTSTATUS UvcRequests::ClassControl(std::uint8_t request, std::uint8_t interface, std::uint8_t entity,
                                   std::uint8_t selector, std::span<std::uint8_t> data) {
  if (CurrentIrql() != Irql::Passive) return STATUS_NOT_IMPLEMENTED;
  if (request != kGetCur && request != kSetCur) return STATUS_NOT_IMPLEMENTED;
  const std::optional<std::size_t> length = ControlLength(interface, entity, selector);
  if (!length) return STATUS_NOT_IMPLEMENTED;
  if (data.size() != *length) return STATUS_INVALID_PARAMETER;
  // The selector goes in the high byte of the value, the entity in the high byte of the index and
  // the interface in its low byte. Brightness (selector 2, entity 3, interface 0) gives value
  // 0x0200 and index 0x0300.
  return SendClassRequest(request, static_cast<std::uint16_t>(selector << 8),
                          static_cast<std::uint16_t>(entity << 8 | interface), data);
}

NTSTATUS UvcRequests::SetCurNumber(std::uint8_t entity, std::uint8_t selector, std::int64_t value) {
  const std::optional<std::size_t> length = ControlLength(kControlInterface, entity, selector);
  // The limit matches the 8-byte buffer below and keeps the 50-byte parameter block out.
  if (!length || *length > 8) return STATUS_NOT_IMPLEMENTED;
  std::uint8_t bytes[8] = {};
  const auto bits = static_cast<std::uint64_t>(value);
  // Bytes beyond the control's length are dropped without a range check. In a 2-byte control, 300
  // goes out as 2C 01 and -2 as FE FF.
  for (std::size_t i = 0; i < *length; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return SetCur(entity, selector, std::span<std::uint8_t>(bytes, *length));
}

NTSTATUS UvcRequests::ReadChipRegister(std::uint8_t reg, std::uint8_t& value) {
  NTSTATUS status = STATUS_UNSUCCESSFUL;
  {
    RegisterTurn turn(registerAccess_);
    std::uint8_t ask[3] = {kChipRead, reg, 0};
    status = SetCur(kExtensionUnit, kChipRegisterAccess, ask);
    std::uint8_t answer[3] = {};
    if (NT_SUCCESS(status)) status = GetCur(kExtensionUnit, kChipRegisterAccess, answer);
    // On failure the caller's value keeps what it held before.
    if (NT_SUCCESS(status)) value = answer[2];
  }
  // The pause follows a failure too. Called directly, the turn is already released here; under
  // UpdateChipRegister the outer turn is still held, so other threads wait through it.
  PauseFor(Milliseconds(10));
  return status;
}

NTSTATUS UvcRequests::WriteChipRegister(std::uint8_t reg, std::uint8_t value) {
  NTSTATUS status = STATUS_UNSUCCESSFUL;
  {
    RegisterTurn turn(registerAccess_);
    std::uint8_t write[3] = {kChipWrite, reg, value};
    status = SetCur(kExtensionUnit, kChipRegisterAccess, write);
  }
  PauseFor(Milliseconds(2));
  return status;
}

NTSTATUS UvcRequests::UpdateChipRegister(std::uint8_t reg, std::uint8_t mask, std::uint8_t bits) {
  // The read and write below take the same mutex again on this thread, so it must be one that its
  // owner can re-enter.
  RegisterTurn turn(registerAccess_);
  std::uint8_t value = 0;
  const NTSTATUS status = ReadChipRegister(reg, value);
  if (!NT_SUCCESS(status)) return status;
  // With value 0xA5, mask 0x0F and bits 0x3C, 0xA0 is kept and 0x0C put in, giving 0xAC; bits
  // outside the mask are ignored.
  return WriteChipRegister(reg, static_cast<std::uint8_t>((value & ~mask) | (bits & mask)));
}

NTSTATUS UvcRequests::WriteSensorRegister(std::uint8_t reg, std::uint8_t value) {
  // Held to the end of the function, pauses included: 50 ms of waiting when the write is sent, 30
  // ms when it fails.
  RegisterTurn turn(registerAccess_);
  std::uint8_t write[4] = {kSensorWrite, kSensorBus, reg, value};
  PauseFor(Milliseconds(20));
  NTSTATUS status = SetCur(kExtensionUnit, kSensorRegisterAccess, write);
  if (NT_SUCCESS(status)) {
    PauseFor(Milliseconds(20));
    std::uint8_t answer[4] = {};
    status = GetCur(kExtensionUnit, kSensorRegisterAccess, answer);
    // The answer is judged only if it arrived, so a failed request keeps its own status.
    if (NT_SUCCESS(status) && answer[0] == 0) status = STATUS_UNSUCCESSFUL;
  }
  PauseFor(Milliseconds(10));
  return status;
}

}  // namespace zentra5
