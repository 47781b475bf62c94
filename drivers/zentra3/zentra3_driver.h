#pragma once
// The Zentrax driver: the shared adapter over the Zentra3 camera layer, the camera of a device
// extension, and the state the driver shares between its cameras.
#include <functional>
#include <memory>

#include "drivers/usbcamera/adapter/camera_adapter.h"
#include "drivers/zentra3/zentra3_camera.h"
#include "kernel/stream.h"

namespace zentrax {

// Makes the parts of a camera that carry out colour, exposure, sensor and overlay work. They
// reach the camera they serve (its chip, controls and frame road) through the reference they
// are made with; the camera is made after them, so they touch it only once it runs.
struct CameraParts {
  std::unique_ptr<CameraOperations> operations;
  std::unique_ptr<ControlEffects> effects;
  // The picture stages of the camera's frame road; none: the road's plain ones.
  std::unique_ptr<zentra3::road::PictureStages> stages;
};
using CameraPartsFactory = std::function<CameraParts(Zentra3Camera& camera)>;

// One camera as the adapter serves it.
class Zentra3Device final : public usbcamera::AdapterCamera {
 public:
  Zentra3Device(DriverState& driver, const CameraPartsFactory& makeParts)
      : parts(makeParts(camera)), camera(driver, *parts.operations, *parts.effects, parts.stages.get()), driver_(driver) {}

  usbcamera::UsbCameraDevice& Framework() override { return camera.Framework(); }
  usbcamera::CameraCallbacks& Callbacks() override { return camera; }
  usbcamera::StreamCallbacks& Streaming() override { return camera; }
  bool StreamOpen() const override { return camera.StreamOpen(); }
  void SetStreamOpen(bool open) override { camera.SetStreamOpen(open); }
  const usbcamera::FormatList& OfferedFormats() override { return camera.OfferedFormats(); }
  const usbcamera::FormatList& IntersectionFormats() override { return VgaFormatList(); }
  std::vector<kernel::stream::PropertySet> PropertySets() override;
  kernel::NTSTATUS HandleProperty(const kernel::stream::PropertyRequest& request, bool set,
                                  std::uint32_t& returned) override;
  void StreamClosed() override;

  CameraParts parts;
  Zentra3Camera camera;

 private:
  DriverState& driver_;
};

// The driver: its shared state and the adapter it registers.
class Zentra3Driver {
 public:
  explicit Zentra3Driver(CameraPartsFactory parts);

  // Registers the adapter with the stream class.
  kernel::NTSTATUS DriverEntry(kernel::stream::DriverObject& driver) { return adapter_.DriverEntry(driver); }
  void AdapterReceivePacket(kernel::stream::StreamRequestBlock& srb) { adapter_.AdapterReceivePacket(srb); }

  DriverState& State() { return state_; }
  static usbcamera::AdapterDevice* DeviceOf(void* deviceExtension) {
    return usbcamera::CameraAdapter::DeviceOf(deviceExtension);
  }

 private:
  CameraPartsFactory parts_;
  DriverState state_;
  usbcamera::CameraAdapter adapter_;
};

}  // namespace zentrax
