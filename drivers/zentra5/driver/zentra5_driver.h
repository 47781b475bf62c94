#pragma once
// The Zentra5 driver: the shared adapter over the Zentra5 camera layer, the camera of a device
// extension with its picture layer, and the state the driver shares between its cameras.
#include <functional>
#include <memory>

#include "drivers/usbcamera/adapter/camera_adapter.h"
#include "drivers/zentra5/camera/zentra5_camera.h"
#include "kernel/stream.h"

namespace zentra5 {

// Makes the picture layer of a camera (decoding, conversion, picture operations, scalers). It
// reaches the camera it serves (controls, settings) through the reference it is made with; the
// camera is made after it, so it touches the camera only once it runs.
using MakePictures = std::function<std::unique_ptr<CameraPictures>(Zentra5Camera& camera)>;

// One camera as the adapter serves it.
class Zentra5Device final : public usbcamera::AdapterCamera {
 public:
  // `makePictures` always answers a picture layer.
  Zentra5Device(DriverState& driver, const MakePictures& makePictures)
      : pictures(makePictures(camera)), camera(driver, *pictures), driver_(driver) {}

  usbcamera::UsbCameraDevice& Framework() override { return camera.Framework(); }
  usbcamera::CameraCallbacks& Callbacks() override { return camera; }
  usbcamera::StreamCallbacks& Streaming() override { return camera; }
  bool StreamOpen() const override { return camera.StreamOpen(); }
  void SetStreamOpen(bool open) override { camera.SetStreamOpen(open); }
  const usbcamera::FormatList& OfferedFormats() override;
  const usbcamera::FormatList& IntersectionFormats() override { return OfferedFormats(); }
  std::vector<kernel::stream::PropertySet> PropertySets() override;
  kernel::NTSTATUS HandleProperty(const kernel::stream::PropertyRequest& request, bool set,
                                  std::uint32_t& returned) override;
  void StreamClosed() override;

  std::unique_ptr<CameraPictures> pictures;
  Zentra5Camera camera;

 private:
  DriverState& driver_;
};

class Zentra5Driver {
 public:
  explicit Zentra5Driver(MakePictures pictures);

  kernel::NTSTATUS DriverEntry(kernel::stream::DriverObject& driver) { return adapter_.DriverEntry(driver); }
  DriverState& State() { return state_; }
  static Zentra5Device* DeviceOf(void* deviceExtension);

 private:
  MakePictures pictures_;
  DriverState state_;
  usbcamera::CameraAdapter adapter_;
};

}  // namespace zentra5
