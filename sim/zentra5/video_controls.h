#pragma once
// The class requests of the video function: the controls of the camera terminal, the
// processing unit and the extension unit on the control interface, and the probe and commit
// controls of the streaming interface.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "kernel/usb.h"
#include "sim/usbbus/bus_model.h"
#include "sim/zentra5/chip.h"

namespace sim::zentra5 {

constexpr std::uint8_t kSetCur = 0x01;
constexpr std::uint8_t kGetCur = 0x81;

// Selectors of the streaming interface.
constexpr std::uint8_t kProbeControl = 1;
constexpr std::uint8_t kCommitControl = 2;

// The streaming parameters of the probe and commit controls (26 bytes in the class's 1.0 form).
struct StreamingControl {
  static constexpr std::size_t kSize = 26;
  std::uint16_t bmHint = 0;
  std::uint8_t bFormatIndex = 1;
  std::uint8_t bFrameIndex = 1;
  std::uint32_t dwFrameInterval = 0;
  std::uint16_t wKeyFrameRate = 0;
  std::uint16_t wPFrameRate = 0;
  std::uint16_t wCompQuality = 0;
  std::uint16_t wCompWindowSize = 0;
  std::uint16_t wDelay = 0;
  std::uint32_t dwMaxVideoFrameSize = 0;
  std::uint32_t dwMaxPayloadTransferSize = 0;

  std::vector<std::uint8_t> Bytes() const;
  static StreamingControl From(std::span<const std::uint8_t> bytes);  // bytes: kSize of them
};

// The length of a control's data (entity id, selector), or nothing for a control the camera
// does not have.
std::optional<std::size_t> ControlLength(std::uint8_t entity, std::uint8_t selector);

// Extension unit selectors.
constexpr std::uint8_t kChipRegisterSelector = 1;
constexpr std::uint8_t kParameterBlockSelector = 3;
constexpr std::uint8_t kSensorRegisterSelector = 4;

class VideoControls {
 public:
  VideoControls(Chip& chip, std::uint16_t largestPacket);

  // A class request addressed to an interface (wIndex low byte) of the video function. Only
  // GET_CUR and SET_CUR of the camera's controls with their exact lengths are answered; every
  // other request stalls.
  usb::Answer Request(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data);

  // The current value of a control of the control interface (empty for one the camera lacks).
  std::vector<std::uint8_t> Current(std::uint8_t entity, std::uint8_t selector) const;
  const StreamingControl& Probe() const { return probe_; }
  const StreamingControl& Commit() const { return commit_; }
  // Whether the host has committed streaming parameters since the configuration was set.
  bool Committed() const { return committed_; }
  // The configuration was set: the streaming parameters are the defaults again.
  void Reset();

  // The next `count` sensor register writes fail: their answer's first byte is 0.
  void FailSensorWrites(int count) { failSensorWrites_ += count; }

 private:
  usb::Answer Streaming(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data);
  usb::Answer Entity(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data);
  usb::Answer SetExtension(std::uint8_t selector, std::span<const std::uint8_t> data);
  usb::Answer GetExtension(std::uint8_t selector, std::span<std::uint8_t> data);
  // The camera's answer to streaming parameters the host proposes; nothing when it cannot
  // stream them.
  std::optional<StreamingControl> Negotiate(const StreamingControl& wanted) const;

  Chip& chip_;
  std::uint16_t largestPacket_;
  std::map<std::uint16_t, std::vector<std::uint8_t>> values_;  // entity << 8 | selector
  StreamingControl probe_;
  StreamingControl commit_;
  bool committed_ = false;
  std::array<std::uint8_t, 3> chipAnswer_{};
  std::array<std::uint8_t, 4> sensorAnswer_{};
  int failSensorWrites_ = 0;
};

}  // namespace sim::zentra5
