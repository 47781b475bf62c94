#pragma once
// The simulated camera on the kernel layer's bus: control, bulk and isochronous transfers reach
// the Camera model; isochronous transfers finish when the bus has passed their last frame on
// the kernel clock, so a test's manual clock decides when video arrives.
#include <mutex>

#include "sim/usbbus/bus_device.h"
#include "sim/zentra3/camera.h"

namespace sim::zentra3 {

class UsbCamera final : public sim::usb::BusDevice {
 public:
  explicit UsbCamera(CameraIdentity identity, int sensorCode = 8);
  ~UsbCamera() override;

  // Runs `action` on the camera model with the device lock held (tests set faults, queue
  // frames, script buttons and read the logs through it).
  template <typename Action>
  decltype(auto) With(Action&& action) {
    std::lock_guard<std::mutex> guard(mutex_);
    return action(model_.camera);
  }
  // A hung video pipe: while on, isochronous transfers neither finish nor end on an abort of
  // their pipe; turning it off ends those held with Cancelled.
  void HangIsochronous(bool hung) { BusDevice::HangIsochronous(kVideoEndpoint, hung); }

 private:
  struct Model final : sim::usb::BusModel {
    Model(CameraIdentity identity, int sensorCode) : camera(identity, sensorCode) {}
    bool Connected() const override { return camera.Connected(); }
    void Disconnect() override { camera.Unplug(); }
    sim::usb::Answer Control(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data) override;
    sim::usb::Answer Transfer(std::uint8_t endpoint, std::span<std::uint8_t> data) override;
    bool Streams(std::uint8_t endpoint) const override { return endpoint == kVideoEndpoint; }
    sim::usb::StreamPacket Packet(std::uint8_t endpoint, std::uint32_t busFrame) override;

    Camera camera;
  };
  Model model_;  // mutex_
};

}  // namespace sim::zentra3
