#pragma once
// The camera's USB Video Class requests: GET_CUR and SET_CUR of the controls of its camera
// terminal, processing unit and extension unit and of the streaming interface's probe and commit
// controls, and the chip and sensor register access the extension unit carries.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <memory>

#include "kernel/usb.h"
#include "kernel/clock.h"
#include "kernel/status.h"
#include "kernel/sync.h"

namespace zentra5 {

// Class request codes.
constexpr std::uint8_t kSetCur = 0x01;
constexpr std::uint8_t kGetCur = 0x81;

// Interfaces of the video function.
constexpr std::uint8_t kControlInterface = 0;
constexpr std::uint8_t kStreamingInterface = 1;

// Entities of the control interface (the streaming interface's controls have entity 0).
constexpr std::uint8_t kCameraTerminal = 1;
constexpr std::uint8_t kProcessingUnit = 3;
constexpr std::uint8_t kExtensionUnit = 4;

// Camera terminal selectors.
constexpr std::uint8_t kAutoExposureMode = 2;
constexpr std::uint8_t kExposureTimeAbsolute = 4;
// Processing unit selectors.
constexpr std::uint8_t kBacklightCompensation = 1;
constexpr std::uint8_t kBrightness = 2;
constexpr std::uint8_t kContrast = 3;
constexpr std::uint8_t kPowerLineFrequency = 5;
constexpr std::uint8_t kHue = 6;
constexpr std::uint8_t kSaturation = 7;
constexpr std::uint8_t kSharpness = 8;
constexpr std::uint8_t kGamma = 9;
// Extension unit selectors.
constexpr std::uint8_t kChipRegisterAccess = 1;
constexpr std::uint8_t kChipParameterBlock = 3;
constexpr std::uint8_t kSensorRegisterAccess = 4;
// Streaming interface selectors.
constexpr std::uint8_t kProbeControl = 1;
constexpr std::uint8_t kCommitControl = 2;

// Auto-exposure modes the driver uses.
constexpr std::uint8_t kExposureManual = 1;
constexpr std::uint8_t kExposureAperturePriority = 8;

constexpr std::size_t kParameterBlockSize = 50;
constexpr std::size_t kStreamingControlSize = 26;

// The length of a control's data, or nothing for a control the driver does not address.
std::optional<std::size_t> ControlLength(std::uint8_t interface, std::uint8_t entity, std::uint8_t selector);

class UvcRequests {
 public:
  // Pauses are relative waits; the kernel clock's by default, a recorder in tests.
  using Pause = std::function<void(kernel::Duration)>;
  // Sends one control request and waits for it: the camera framework's synchronous request.
  using SyncRequest = std::function<kernel::NTSTATUS(const std::shared_ptr<kernel::usb::Urb>&)>;
  explicit UvcRequests(SyncRequest send, Pause pause = {});

  // GET_CUR (data from the camera, copied back only when the whole answer came) or SET_CUR of
  // one control (ClassControl). A control the table does not know, or data of another length,
  // is refused with STATUS_NOT_IMPLEMENTED or STATUS_INVALID_PARAMETER. Requests wait for the
  // camera, so none is sent above passive level: there the answer is STATUS_NOT_IMPLEMENTED.
  kernel::NTSTATUS ClassControl(std::uint8_t request, std::uint8_t interface, std::uint8_t entity,
                                std::uint8_t selector, std::span<std::uint8_t> data);
  kernel::NTSTATUS GetCur(std::uint8_t entity, std::uint8_t selector, std::span<std::uint8_t> data) {
    return ClassControl(kGetCur, kControlInterface, entity, selector, data);
  }
  kernel::NTSTATUS SetCur(std::uint8_t entity, std::uint8_t selector, std::span<std::uint8_t> data) {
    return ClassControl(kSetCur, kControlInterface, entity, selector, data);
  }
  // SET_CUR of a control with a number, little-endian in the control's length.
  kernel::NTSTATUS SetCurNumber(std::uint8_t entity, std::uint8_t selector, std::int64_t value);

  // Chip registers through the extension unit: a read asks for the register, takes byte 2 of
  // the answer and pauses 10 ms; a write pauses 2 ms. The button thread and the controls reach
  // the registers from their own threads: a read's two requests, an update's read and write,
  // and a sensor write's two go out with no other register access between them.
  kernel::NTSTATUS ReadChipRegister(std::uint8_t reg, std::uint8_t& value);
  kernel::NTSTATUS WriteChipRegister(std::uint8_t reg, std::uint8_t value);
  // Reads a chip register and writes it back with the bits of `mask` replaced by `bits`. A read
  // that fails writes nothing, so the other bits are never cleared by a guess.
  kernel::NTSTATUS UpdateChipRegister(std::uint8_t reg, std::uint8_t mask, std::uint8_t bits);
  // A sensor register write, checked by the camera's answer: STATUS_UNSUCCESSFUL when its first
  // byte is 0.
  kernel::NTSTATUS WriteSensorRegister(std::uint8_t reg, std::uint8_t value);

  void PauseFor(kernel::Duration length);

 private:
  kernel::NTSTATUS SendClassRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                    std::span<std::uint8_t> data);

  SyncRequest send_;
  Pause pause_;
  kernel::Mutex registerAccess_;
};

}  // namespace zentra5
