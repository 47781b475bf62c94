#pragma once
// The driver: its adapter routine serving the stream class's device requests for each camera,
// the device extension of a camera, and the driver's registration.
#include <functional>
#include <memory>

#include "drivers/usbcamera/stream/video_stream.h"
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

// What lives in the stream class's device extension of one camera.
struct Zentra3Device {
  Zentra3Device(DriverState& driver, const CameraPartsFactory& makeParts)
      : parts(makeParts(camera)), camera(driver, *parts.operations, *parts.effects, parts.stages.get()) {}
  CameraParts parts;
  Zentra3Camera camera;
  std::vector<std::uint8_t> openFormat;
  // Serialises the opens and closes of the capture pin's stream.
  kernel::Mutex streamLock;
  // The capture pin's stream, made under streamLock at the first open and kept (closed) between
  // streams so that a late cancel or time-out of the stream class never meets a freed stream.
  std::unique_ptr<usbcamera::VideoStream> stream;
  // The device has been handed to Release (streamLock).
  bool released = false;
};

// The driver: its shared state and the routines it registers.
class Zentra3Driver {
 public:
  explicit Zentra3Driver(CameraPartsFactory parts) : parts_(std::move(parts)) {}
  ~Zentra3Driver();

  // Registers the adapter with the stream class.
  kernel::NTSTATUS DriverEntry(kernel::stream::DriverObject& driver);
  // The adapter request routine (INTELCAM_AdapterReceivePacket).
  void AdapterReceivePacket(kernel::stream::StreamRequestBlock& srb);

  DriverState& State() { return state_; }
  // The camera of a device extension, from its initialise until it is removed: at uninitialise,
  // or at the close of the last stream when that comes later.
  static Zentra3Device* DeviceOf(void* deviceExtension);

 private:
  kernel::NTSTATUS Initialize(kernel::stream::StreamRequestBlock& srb);
  kernel::NTSTATUS StreamInfo(Zentra3Device& device, kernel::stream::StreamRequestBlock& srb);
  kernel::NTSTATUS OpenStream(Zentra3Device& device, kernel::stream::StreamRequestBlock& srb);
  kernel::NTSTATUS CloseStream(Zentra3Device& device, kernel::stream::StreamRequestBlock& srb);
  void StreamControl(kernel::stream::StreamRequestBlock& srb);
  void CancelPacket(kernel::stream::StreamRequestBlock& srb);
  void RequestTimedOut(kernel::stream::StreamRequestBlock& srb);
  // Ends a stream still open when the device goes (uninitialise, surprise removal).
  void CloseOpenStream(Zentra3Device& device);
  kernel::NTSTATUS Uninitialize(Zentra3Device& device, void* deviceExtension);
  void Release(void* deviceExtension);

  CameraPartsFactory parts_;
  DriverState state_;
};

}  // namespace zentrax
