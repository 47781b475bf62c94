#pragma once
// The capture pin's stream as the stream class sees it: open and close, the stream control
// requests (state, connection and dropped-frames properties, master clock) and the reads, over
// the video channel. Time stamps and frame counts are kept here.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "drivers/usbcamera/device/camera_callbacks.h"
#include "drivers/usbcamera/device/usb_camera_device.h"
#include "drivers/usbcamera/stream/iso_channel.h"
#include "kernel/ks.h"
#include "kernel/stream.h"

namespace usbcamera {

constexpr std::uint32_t kAllocatorRequirements = 0x80000003;
constexpr std::uint32_t kPagedPool = 1;
constexpr std::uint32_t kVideoStreamFrames = 5;
constexpr std::uint32_t KSPROPERTY_CONNECTION_ALLOCATORFRAMING = 4;
constexpr std::uint32_t KSPROPERTY_DROPPEDFRAMES_CURRENT = 0;

class VideoStream {
 public:
  // `lower` is the USB stack below the camera, the one the device was started on.
  VideoStream(UsbCameraDevice& device, kernel::usb::UsbStack& lower, CameraCallbacks& camera,
              StreamCallbacks& frames);
  ~VideoStream();

  // Open: the format is copied and the channel prepared (bandwidth, raw frame length, capture
  // start). STATUS_INVALID_PARAMETER when the format cannot be read or the channel not prepared.
  kernel::NTSTATUS Open(std::span<const std::uint8_t> format);
  // Close: the channel stops and is unprepared; reads still queued complete cancelled. Closes
  // and state changes are serialised: a second close finds the stream closed.
  void Close();
  bool IsOpen() const { return open_; }

  // The stream's routines for the stream class.
  void ReceiveControlPacket(kernel::stream::StreamRequestBlock& srb);
  void ReceiveDataPacket(kernel::stream::StreamRequestBlock& srb);
  void CancelPacket(kernel::stream::StreamRequestBlock& srb);
  // The stream class's time-out of a read: on a running stream the pipe is reset and the
  // request's time-out reloaded, so reads never time out.
  void RequestTimedOut(kernel::stream::StreamRequestBlock& srb);

  kernel::stream::KsState State() const { return state_; }
  IsoChannel& Channel() { return channel_; }

 private:
  kernel::NTSTATUS SetState(kernel::stream::KsState state);
  kernel::NTSTATUS StreamProperty(kernel::stream::StreamRequestBlock& srb);
  void CompleteRead(kernel::stream::StreamRequestBlock& srb, kernel::NTSTATUS status, std::size_t bytes);
  void ResetFrameCounters();

  UsbCameraDevice& device_;
  CameraCallbacks& camera_;
  IsoChannel channel_;
  kernel::ks::KsDataFormatVideoInfoHeader format_{};
  // Open, close and the control requests are handled one at a time, in the order they take
  // this.
  kernel::Mutex controlMutex_;
  // Changed under controlMutex_; reads arrive on other threads and look at them.
  std::atomic<bool> open_{false};
  bool prepared_ = false;  // controlMutex_
  std::atomic<kernel::stream::KsState> state_{kernel::stream::KsState::Stop};

  kernel::SpinLock lock_;
  // Fields below: lock_ (the completion thread completes reads while requests arrive).
  kernel::stream::MasterClock* clock_ = nullptr;
  std::int64_t framesDelivered_ = 0;
  std::int64_t pictureNumber_ = 0;
  std::int64_t dropCount_ = 0;
  std::int64_t lastTime_ = -1;  // presentation time of the previous frame; -1: none yet
  std::map<kernel::stream::StreamRequestBlock*, std::shared_ptr<StreamRead>> reads_;
};

}  // namespace usbcamera
