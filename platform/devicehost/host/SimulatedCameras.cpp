#include "platform/devicehost/host/SimulatedCameras.h"

#include "drivers/zentra3/control_contract.h"
#include "sim/zentra3/frames/frame_source.h"
#include "sim/zentra3/usb_camera.h"
#include "sim/zentra5/usb_camera.h"

namespace devicehost {
namespace {

using sim::zentra3::Buttons;

// A Zentra3 camera codes the picture of the window a stream's size asks for; its scene is the
// frame source's.
class Zentra3Simulation final : public SimulatedCamera {
 public:
  explicit Zentra3Simulation(const CameraAddress& address)
      : usb_(sim::zentra3::CameraIdentity{FamilyInfo(address.family).vendorId, address.productId, Microphone(address)}),
        qvgaOnly_(QvgaOnly(address)) {
    source_.Attach(usb_);
  }
  kernel::usb::UsbDevice& Usb() override { return usb_; }
  void Unplug() override { usb_.Unplug(); }
  // The picture's size decides the sensor window the chip codes: 320 x 240 below 640 wide, and
  // always on the 320 x 240-only cameras.
  void PrepareStream(const kernel::ks::KsDataFormatVideoInfoHeader& format) override {
    const bool small = format.VideoInfoHeader.bmiHeader.biWidth < 640 || qvgaOnly_;
    usb_.With([&](sim::zentra3::Camera&) {
      source_.SetWindow(small ? 320 : 640, small ? 240 : 480);
      return 0;
    });
  }
  void HoldButton(bool snapshot, bool down) override {
    usb_.With([&](sim::zentra3::Camera& camera) {
      camera.BridgeChip().ButtonPort().Hold(snapshot ? Buttons::kSnapshot : Buttons::kZoom, down);
      return 0;
    });
  }

 private:
  static bool Microphone(const CameraAddress& address) {
    const zentrax::FamilyCamera* camera = zentrax::FindFamilyCamera(address.productId);
    return camera && camera->microphone;
  }
  static bool QvgaOnly(const CameraAddress& address) {
    const zentrax::FamilyCamera* camera = zentrax::FindFamilyCamera(address.productId);
    return camera && camera->qvgaOnly;
  }

  sim::zentra3::FrameSource source_;  // first made, last gone: the camera's video endpoint calls it
  sim::zentra3::UsbCamera usb_;
  const bool qvgaOnly_;
};

// A Zentra5 camera streams the frame the driver committed, of its own scene.
class Zentra5Simulation final : public SimulatedCamera {
 public:
  explicit Zentra5Simulation(const CameraAddress& address)
      : usb_(sim::zentra5::CameraIdentity{FamilyInfo(address.family).vendorId, address.productId}) {}
  kernel::usb::UsbDevice& Usb() override { return usb_; }
  void Unplug() override { usb_.Unplug(); }
  void PrepareStream(const kernel::ks::KsDataFormatVideoInfoHeader&) override {}
  void HoldButton(bool snapshot, bool down) override {
    usb_.With([&](sim::zentra5::Camera& camera) {
      camera.BridgeChip().Buttons().Hold(snapshot ? Buttons::kSnapshot : Buttons::kZoom, down);
      return 0;
    });
  }

 private:
  sim::zentra5::UsbCamera usb_;
};

}  // namespace

std::unique_ptr<SimulatedCamera> MakeSimulatedCamera(const CameraAddress& address) {
  if (address.family == CameraFamily::Zentra5) return std::make_unique<Zentra5Simulation>(address);
  return std::make_unique<Zentra3Simulation>(address);
}

}  // namespace devicehost
