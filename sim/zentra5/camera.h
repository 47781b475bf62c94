#pragma once
// The simulated camera as the bus sees it: descriptors, configuration and alternate settings,
// the class requests of its video function, a log of every control transfer, and the video
// endpoint's payloads, with failure injection (stalls, refused alternate settings, lost
// packets, damaged payloads, unplug).
//
// While the streaming interface has bandwidth, the camera streams the frame committed when the
// bandwidth was selected (frame 1 when nothing was committed): the frames tests queue, else
// its scene at 30 frames per second.
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "kernel/usb.h"
#include "sim/usbbus/bus_model.h"
#include "sim/zentra5/chip.h"
#include "sim/zentra5/descriptors.h"
#include "sim/zentra5/frame_source.h"
#include "sim/zentra5/payloads.h"
#include "sim/zentra5/video_controls.h"

namespace sim::zentra5 {

// One control transfer as the camera saw it: the setup, the data stage (what the host sent,
// or what the camera answered) and how it ended.
struct ControlTransfer {
  kernel::usb::SetupPacket setup;
  std::vector<std::uint8_t> data;
  kernel::usb::UsbStatus status = kernel::usb::UsbStatus::Success;
};

class Camera {
 public:
  explicit Camera(CameraIdentity identity = {});

  // A standard or class request on the default pipe; `data` is the data stage, of the setup's
  // length.
  usb::Answer Control(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data);

  const CameraIdentity& Identity() const { return identity_; }
  bool Connected() const { return connected_; }
  int Configuration() const { return configuration_; }
  int StreamingAlternateSetting() const { return streamingAlternate_; }
  std::uint16_t VideoPacketSizeNow() const { return VideoPacketSize(identity_, streamingAlternate_); }

  // The packet of the video endpoint in bus frame `busFrame`.
  usb::StreamPacket VideoPacket(std::uint32_t busFrame);
  // The frame index being streamed (0 while the streaming interface has no bandwidth).
  int StreamedFrameIndex() const { return streamingAlternate_ == 0 ? 0 : streamedFrame_; }

  Chip& BridgeChip() { return chip_; }
  PayloadStream& Payloads() { return payloads_; }
  FrameSource& Scene() { return source_; }
  // The next `count` frames of the scene show movement.
  void MoveScene(int count) { sceneMotion_ += count; }
  VideoControls& Controls() { return controls_; }
  const std::vector<ControlTransfer>& ControlLog() const { return log_; }
  void ClearControlLog() { log_.clear(); }

  // Failure injection.
  void RefuseAlternateSetting(int setting) { refusedAlternates_.insert(setting); }
  // The next `count` control requests stall, whatever they are.
  void StallControlRequests(int count) { stallControl_ += count; }
  // Every GET_CUR and SET_CUR of the streaming interface's control `selector` (probe or
  // commit) stalls: the camera cannot stream what the host asks.
  void RefuseStreamingControl(std::uint8_t selector) { refusedStreaming_.insert(selector); }
  void Unplug() {
    connected_ = false;
    payloads_.Stop();
  }

 private:
  usb::Answer Standard(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data);
  usb::Answer Answer(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data);
  void SelectStreaming(int alternate);

  CameraIdentity identity_;
  Chip chip_;
  VideoControls controls_;
  std::vector<ControlTransfer> log_;
  PayloadStream payloads_;
  FrameSource source_;
  int streamedFrame_ = 1;
  int sceneMotion_ = 0;
  std::set<int> refusedAlternates_;
  std::set<std::uint8_t> refusedStreaming_;
  int configuration_ = 0;
  int streamingAlternate_ = 0;
  int stallControl_ = 0;
  bool connected_ = true;
};

}  // namespace sim::zentra5
