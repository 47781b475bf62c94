#pragma once
// The simulated camera on the kernel layer's bus: control, bulk and isochronous transfers reach
// the Camera model; isochronous transfers finish when the bus has passed their last frame on
// the kernel clock, so a test's manual clock decides when video arrives.
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/timer.h"
#include "kernel/usb.h"
#include "sim/zentra3/camera.h"

namespace sim::zentra3 {

class UsbCamera final : public kernel::usb::UsbDevice {
 public:
  explicit UsbCamera(CameraIdentity identity, int sensorCode = 8);
  ~UsbCamera() override;

  void Submit(const std::shared_ptr<kernel::usb::Urb>& urb) override;
  void Cancel(kernel::usb::Urb& urb) override;
  void AbortEndpoint(std::uint8_t endpoint) override;
  kernel::usb::PortStatus GetPortStatus() override;
  kernel::NTSTATUS EnablePort() override;
  kernel::NTSTATUS ResetPort() override;

  // Runs `action` on the camera model with the device lock held (tests set faults, queue
  // frames, script buttons and read the logs through it).
  template <typename Action>
  decltype(auto) With(Action&& action) {
    std::lock_guard<std::mutex> guard(mutex_);
    return action(camera_);
  }
  // The next `count` control requests get no answer until they are cancelled (a hung device).
  void HangControlRequests(int count);
  // A hung video pipe: while on, isochronous transfers neither finish nor end on an abort of
  // their pipe; turning it off ends those held with Cancelled.
  void HangIsochronous(bool hung);
  // Unplugs the camera: every transfer it holds ends with DeviceGone, and so will new ones.
  void Unplug();
  std::size_t HeldTransfers();

 private:
  struct HeldIso;
  void FinishIso(HeldIso& held);
  void EndHeld(std::uint8_t endpoint, bool all, kernel::usb::UsbStatus status);
  std::list<std::unique_ptr<HeldIso>> TakeFinished();

  std::mutex mutex_;
  Camera camera_;                                // mutex_
  std::list<std::unique_ptr<HeldIso>> held_;     // mutex_
  std::vector<std::shared_ptr<kernel::usb::Urb>> hung_;  // mutex_: control requests left unanswered
  int hangControl_ = 0;                          // mutex_
  std::uint32_t nextFreeFrame_ = 0;              // mutex_: first frame not yet taken by a transfer
  bool portEnabled_ = true;                      // mutex_
  bool hangIso_ = false;                         // mutex_
};

}  // namespace sim::zentra3
