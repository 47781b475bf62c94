#pragma once
// The simulated Zentra5 camera on the kernel layer's bus: control transfers reach the Camera
// model; isochronous transfers of the video endpoint finish when the bus has passed their last
// frame on the kernel clock, one payload per bus frame; the status endpoint's interrupt
// transfers wait, as the camera reports no status.
#include <mutex>

#include "sim/usbbus/bus_device.h"
#include "sim/zentra5/camera.h"

namespace sim::zentra5 {

class UsbCamera final : public sim::usb::BusDevice {
 public:
  explicit UsbCamera(CameraIdentity identity = {});
  ~UsbCamera() override;

  // Runs `action` on the camera model with the device lock held (tests set faults, queue
  // frames, script buttons and read the logs through it).
  template <typename Action>
  decltype(auto) With(Action&& action) {
    std::lock_guard<std::mutex> guard(mutex_);
    return action(model_.camera);
  }

 private:
  struct Model final : sim::usb::BusModel {
    explicit Model(CameraIdentity identity) : camera(identity) {}
    bool Connected() const override { return camera.Connected(); }
    void Disconnect() override { camera.Unplug(); }
    sim::usb::Answer Control(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data) override {
      return camera.Control(setup, data);
    }
    sim::usb::Answer Transfer(std::uint8_t endpoint, std::span<std::uint8_t> data) override;
    bool Streams(std::uint8_t endpoint) const override { return endpoint == kVideoEndpoint; }
    sim::usb::StreamPacket Packet(std::uint8_t, std::uint32_t busFrame) override { return camera.VideoPacket(busFrame); }

    Camera camera;
  };
  Model model_;  // mutex_
};

}  // namespace sim::zentra5
