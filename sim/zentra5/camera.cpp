/*
 * Answers the host's control requests and hands out video packets for one simulated camera.
 * Control logs what Answer decides; Answer sends standard requests to Standard and class requests
 * to the video controls. Video flows only after a configuration and then a non-zero alternate
 * setting are selected: SelectStreaming fixes the frame index, and VideoPacket then draws on the
 * payload stream, which calls back into the camera for scene frames when it has none queued.
 */
#include "sim/zentra5/camera.h"

#include <algorithm>

namespace sim::zentra5 {
namespace {

using kernel::usb::SetupPacket;
using kernel::usb::UsbStatus;
namespace kusb = kernel::usb;

constexpr usb::Answer kStall{UsbStatus::Stall, 0};

usb::Answer Copy(const std::vector<std::uint8_t>& from, std::span<std::uint8_t> to) {
  const std::size_t n = std::min(from.size(), to.size());
  std::copy_n(from.begin(), n, to.begin());
  return {UsbStatus::Success, n};
}

// Takes the maximum over all alternate settings: 1023 for a normal camera, 0 when the identity
// declares zero packet sizes.
std::uint16_t LargestPacket(const CameraIdentity& identity) {
  std::uint16_t largest = 0;
  for (int alt = 0; alt < kStreamingAlternateSettings; ++alt) largest = std::max(largest, VideoPacketSize(identity, alt));
  return largest;
}

}  // namespace

// controls_ is built on chip_, so chip_ must stay declared before it. The frame provider captures
// this, so a copied or moved Camera would still draw frames from the original object.
Camera::Camera(CameraIdentity identity) : identity_(identity), controls_(chip_, LargestPacket(identity)) {
  payloads_.SetFrameProvider([this](std::uint32_t busFrame) -> std::optional<VideoFrame> {
    std::optional<std::vector<std::uint8_t>> bytes = source_.NextFrame(busFrame, streamedFrame_);
    if (!bytes) return std::nullopt;
    // Movement is used up only when a scene frame is really produced: polls before a frame is due
    // return above, and frames queued by tests do not come through here.
    const bool motion = sceneMotion_ > 0;
    if (motion) --sceneMotion_;
    return VideoFrame{std::move(*bytes), motion};
  });
}

usb::StreamPacket Camera::VideoPacket(std::uint32_t busFrame) {
  // Without a connection, a configuration or bandwidth, the packet is reported as lost and the
  // payload stream does not advance.
  if (!connected_ || configuration_ == 0 || streamingAlternate_ == 0) return {true, {}};
  return payloads_.NextPacket(VideoPacketSizeNow(), busFrame, chip_.MotionDetection());
}

void Camera::SelectStreaming(int alternate) {
  // Bandwidth given back ends the stream; bandwidth selected starts streaming the committed
  // frame.
  if (alternate == 0 || streamingAlternate_ == 0) payloads_.Stop();
  // The committed index is read only on the step from setting 0 to another. Going from setting 2
  // straight to 5 keeps the frame index and the frame in progress, and only the packet size
  // changes.
  if (alternate != 0 && streamingAlternate_ == 0) streamedFrame_ = controls_.Commit().bFrameIndex;
  streamingAlternate_ = alternate;
}

usb::Answer Camera::Control(const SetupPacket& setup, std::span<std::uint8_t> data) {
  // Requests to an unplugged camera return before the log, so ControlLog holds only what a
  // connected camera received.
  if (!connected_) return {UsbStatus::DeviceGone, 0};
  const usb::Answer answer = Answer(setup, data);
  ControlTransfer entry{setup, {}, answer.status};
  // A successful read logs just the bytes answered, say 18 of a 64-byte buffer. A failed write
  // still logs what the host sent, while a failed read leaves the data empty.
  if (answer.status == UsbStatus::Success) {
    entry.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(setup.IsIn() ? answer.transferred : data.size()));
  } else if (!setup.IsIn()) {
    entry.data.assign(data.begin(), data.end());
  }
  log_.push_back(std::move(entry));
  return answer;
}

usb::Answer Camera::Answer(const SetupPacket& setup, std::span<std::uint8_t> data) {
  // Checked before the injected stalls, so a request of the wrong length does not use one up.
  if (data.size() != setup.wLength) return kStall;
  if (stallControl_ > 0) {
    --stallControl_;
    return kStall;
  }
  // Bits 5 and 6 hold the request kind: 0xA1 >> 5 is 5, and 5 & 3 is 1, a class request.
  switch ((setup.bmRequestType >> 5) & 3) {
    case static_cast<int>(kusb::RequestKind::Standard): return Standard(setup, data);
    case static_cast<int>(kusb::RequestKind::Class):
      if (configuration_ == 0) return kStall;
      // The low byte of wIndex names the interface and the high byte of wValue the control, so
      // wValue 0x0200 is looked up as selector 2.
      if ((setup.wIndex & 0xFF) == kStreamingInterface && refusedStreaming_.contains(setup.wValue >> 8)) return kStall;
      return controls_.Request(setup, data);
    default: return kStall;  // no vendor requests: the chip is reached through the extension unit
  }
}

usb::Answer Camera::Standard(const SetupPacket& setup, std::span<std::uint8_t> data) {
  const int recipient = setup.bmRequestType & 0x1F;
  switch (setup.bRequest) {
    case kusb::kClearFeature:
      // Clearing the halt of one of the camera's endpoints.
      if (recipient != static_cast<int>(kusb::Recipient::Endpoint) || setup.wValue != kusb::kFeatureEndpointHalt ||
          (setup.wIndex != kVideoEndpoint && setup.wIndex != kStatusEndpoint)) {
        return kStall;
      }
      // No halt state is kept, so there is nothing to reset.
      return {UsbStatus::Success, 0};
    case kusb::kGetDescriptor:
      if ((setup.wValue >> 8) == kusb::kDescriptorDevice) return Copy(DeviceDescriptorBytes(identity_), data);
      if ((setup.wValue >> 8) == kusb::kDescriptorConfiguration && (setup.wValue & 0xFF) == 0) {
        return Copy(ConfigurationDescriptorBytes(identity_), data);
      }
      return kStall;
    case kusb::kGetConfiguration:
      if (data.size() != 1) return kStall;
      data[0] = static_cast<std::uint8_t>(configuration_);
      return {UsbStatus::Success, 1};
    case kusb::kSetConfiguration:
      if (setup.wValue > 1) return kStall;
      configuration_ = setup.wValue;
      // Selecting a configuration, even the current one, ends the stream and resets the video
      // controls, so the host must select bandwidth again afterwards.
      SelectStreaming(0);
      controls_.Reset();
      return {UsbStatus::Success, 0};
    case kusb::kGetInterface:
      if (configuration_ == 0 || data.size() != 1 || setup.wIndex > kStreamingInterface) return kStall;
      data[0] = setup.wIndex == kStreamingInterface ? static_cast<std::uint8_t>(streamingAlternate_) : 0;
      return {UsbStatus::Success, 1};
    case kusb::kSetInterface:
      if (configuration_ == 0) return kStall;
      if (setup.wIndex == kControlInterface) return setup.wValue == 0 ? usb::Answer{UsbStatus::Success, 0} : kStall;
      // A refused setting stalls before SelectStreaming, so the previous setting and its stream
      // carry on.
      if (setup.wIndex != kStreamingInterface || setup.wValue >= kStreamingAlternateSettings ||
          refusedAlternates_.contains(setup.wValue)) {
        return kStall;
      }
      SelectStreaming(setup.wValue);
      return {UsbStatus::Success, 0};
    default:
      return kStall;
  }
}

}  // namespace sim::zentra5
