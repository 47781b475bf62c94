#pragma once
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "kernel/usb.h"
#include "sim/zentra3/chip.h"
#include "sim/zentra3/descriptors.h"
#include "sim/zentra3/iso_video.h"

namespace sim::zentra3 {

using kernel::usb::SetupPacket;

// A class request that reached the microphone function, kept for tests.
struct ClassRequest {
  SetupPacket setup;
  std::vector<std::uint8_t> data;
};

enum class UsbOutcome {
  Ok,
  Stall,         // the device answered with a stall handshake
  NotConnected,  // the camera has been unplugged
};

struct UsbResult {
  UsbOutcome outcome = UsbOutcome::Ok;
  std::size_t transferred = 0;
};

// The simulated camera as the bus sees it: descriptors, configuration and alternate settings,
// the default control pipe, the bulk pipes and the isochronous video endpoint, with failure
// injection (stalls, refused alternate settings, lost packets, spoiled frames, unplug).
class Camera {
 public:
  explicit Camera(CameraIdentity identity, int sensorCode = 8);

  // Standard, vendor and class requests on the default pipe. `data` is the data stage; its
  // size must equal the setup's length.
  UsbResult Control(const SetupPacket& setup, std::span<std::uint8_t> data);
  UsbResult BulkOut(std::span<const std::uint8_t> data);
  UsbResult BulkIn(std::span<std::uint8_t> data);
  // One isochronous packet of the video endpoint in the current alternate setting.
  IsoPacket VideoPacket();

  // Configuration state as set by the host.
  int Configuration() const { return configuration_; }
  int VideoAlternateSetting() const { return videoAlternate_; }
  std::uint16_t VideoPacketSizeNow() const { return VideoPacketSize(videoAlternate_); }
  bool Connected() const { return connected_; }
  const CameraIdentity& Identity() const { return identity_; }

  Chip& BridgeChip() { return chip_; }
  IsoVideo& Video() { return video_; }
  const std::vector<ClassRequest>& ClassRequests() const { return classRequests_; }

  // Failure injection.
  void RefuseAlternateSetting(int setting) { refusedAlternates_.insert(setting); }
  void StallControlRequests(int count) { stallControl_ += count; }
  void StallBulk(int count) { stallBulk_ += count; }
  // The bulk transfer `index` transfers from now (0: the next) stalls; the others pass.
  void StallBulkTransfer(int index) { bulkBeforeStall_ = index; }
  void Unplug() { connected_ = false; }
  void Replug();

 private:
  UsbResult Standard(const SetupPacket& setup, std::span<std::uint8_t> data);
  bool BulkStallDue();

  CameraIdentity identity_;
  Chip chip_;
  IsoVideo video_;
  std::vector<ClassRequest> classRequests_;
  std::set<int> refusedAlternates_;
  int configuration_ = 0;
  int videoAlternate_ = 0;
  int stallControl_ = 0;
  int stallBulk_ = 0;
  int bulkBeforeStall_ = -1;  // -1: none due
  bool connected_ = true;
};

}  // namespace sim::zentra3
