#pragma once

#include <atomic>
#include <cstdint>

#include "drivers/usbcamera/device/usb_camera_device.h"
#include "kernel/sync.h"

namespace usbcamera {

// Power changes a camera is asked for while a request is being served: the framework changes
// the device's power on a work item, later. The camera waits for the changes still queued
// before it goes, so that no work item reaches a camera that is gone.
class QueuedPowerChanges {
 public:
  QueuedPowerChanges(UsbCameraDevice& framework, std::uint32_t workTag) : framework_(framework), workTag_(workTag) {}
  ~QueuedPowerChanges() { WaitIdle(); }

  void Queue(kernel::stream::DevicePowerState state);
  void WaitIdle() { idle_.Wait(); }

 private:
  void Done();

  UsbCameraDevice& framework_;
  const std::uint32_t workTag_;
  std::atomic<int> pending_{0};
  kernel::Event idle_{kernel::EventType::Notification, true};
};

}  // namespace usbcamera
