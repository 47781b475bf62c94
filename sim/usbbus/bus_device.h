#pragma once
// A simulated device on the kernel layer's bus: hands control, bulk and interrupt transfers to
// its model, and holds isochronous transfers until the bus has passed their last frame on the
// kernel clock (so a test's manual clock decides when video arrives), then fills their packets
// from the model, one per bus frame.
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/usb.h"
#include "sim/usbbus/bus_model.h"

namespace sim::usb {

class BusDevice : public kernel::usb::UsbDevice {
 public:
  // `model` must outlive the device; the device calls it with its lock held.
  explicit BusDevice(BusModel& model);
  ~BusDevice() override;

  void Submit(const std::shared_ptr<kernel::usb::Urb>& urb) override;
  void Cancel(kernel::usb::Urb& urb) override;
  void AbortEndpoint(std::uint8_t endpoint) override;
  kernel::usb::PortStatus GetPortStatus() override;
  kernel::NTSTATUS EnablePort() override;
  kernel::NTSTATUS ResetPort() override;

  // The next `count` control requests get no answer until they are cancelled (a hung device).
  void HangControlRequests(int count);
  // A hung isochronous endpoint: while on, its transfers neither finish nor end on an abort of
  // their pipe; turning it off ends those held with Cancelled.
  void HangIsochronous(std::uint8_t endpoint, bool hung);
  // Unplugs the device: every transfer it holds ends with DeviceGone, and so will new ones.
  void Unplug();
  // Isochronous transfers not yet finished.
  std::size_t HeldTransfers();

 protected:
  // Ends every transfer the device holds; a derived class calls it first in its destructor,
  // before its model goes.
  void Shutdown();

  // Guards the model; derived classes take it to reach their model.
  std::mutex mutex_;

 private:
  struct HeldIso;
  void FinishIso(HeldIso& held);
  // Ends the transfers held for `endpoint` (all of them when `all`) with `status`.
  void EndHeld(std::uint8_t endpoint, bool all, kernel::usb::UsbStatus status);
  std::list<std::unique_ptr<HeldIso>> TakeFinished();

  BusModel& model_;
  std::list<std::unique_ptr<HeldIso>> held_;                // mutex_
  std::vector<std::shared_ptr<kernel::usb::Urb>> waiting_;  // mutex_: control and other transfers without an answer
  int hangControl_ = 0;                                     // mutex_
  std::uint32_t nextFreeFrame_ = 0;                         // mutex_: first frame not yet taken by a transfer
  bool portEnabled_ = true;                                 // mutex_
  std::uint8_t hungEndpoint_ = 0;                           // mutex_: 0 for none
};

}  // namespace sim::usb
