#pragma once
// A camera driver's adapter: its routine serving the stream class's device requests for each
// camera, the device extension of a camera, and the driver's registration. What differs between
// the chip families is reached through AdapterCamera.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "drivers/usbcamera/device/camera_callbacks.h"
#include "drivers/usbcamera/device/usb_camera_device.h"
#include "drivers/usbcamera/device/video_formats.h"
#include "drivers/usbcamera/stream/stream_callbacks.h"
#include "drivers/usbcamera/stream/video_stream.h"
#include "kernel/stream.h"
#include "kernel/sync.h"

namespace usbcamera {

// What the adapter asks of one camera of a family.
class AdapterCamera {
 public:
  virtual ~AdapterCamera() = default;
  virtual UsbCameraDevice& Framework() = 0;
  virtual CameraCallbacks& Callbacks() = 0;
  virtual StreamCallbacks& Streaming() = 0;
  virtual bool StreamOpen() const = 0;
  virtual void SetStreamOpen(bool open) = 0;
  // The formats the capture pin offers on this camera, and the list data intersection matches.
  virtual const FormatList& OfferedFormats() = 0;
  virtual const FormatList& IntersectionFormats() = 0;
  // The device's property sets, and a get or set of one of their items (the camera takes its
  // controls' lock).
  virtual std::vector<kernel::stream::PropertySet> PropertySets() = 0;
  virtual kernel::NTSTATUS HandleProperty(const kernel::stream::PropertyRequest& request, bool set,
                                          std::uint32_t& returned) = 0;
  // The stream closed: the status the device programs read (snapshot and effect dialogs).
  virtual void StreamClosed() = 0;
};

// What lives in the stream class's device extension of one camera.
struct AdapterDevice {
  explicit AdapterDevice(std::unique_ptr<AdapterCamera> made) : camera(std::move(made)) {}
  std::unique_ptr<AdapterCamera> camera;
  std::vector<std::uint8_t> openFormat;
  // Serialises the opens and closes of the capture pin's stream.
  kernel::Mutex streamLock;
  // The capture pin's stream, made under streamLock at the first open and kept (closed) between
  // streams so that a late cancel or time-out of the stream class never meets a freed stream.
  std::unique_ptr<VideoStream> stream;
  // The device has been handed to Release (streamLock).
  bool released = false;
};

// Makes the camera of a device being initialised; none when it cannot be had.
using MakeAdapterCamera = std::function<std::unique_ptr<AdapterCamera>()>;

class CameraAdapter {
 public:
  explicit CameraAdapter(MakeAdapterCamera make) : make_(std::move(make)) {}

  // Registers the adapter with the stream class.
  kernel::NTSTATUS DriverEntry(kernel::stream::DriverObject& driver);
  // The adapter request routine.
  void AdapterReceivePacket(kernel::stream::StreamRequestBlock& srb);

  // The camera of a device extension, from its initialise until it is removed: at uninitialise,
  // or at the close of the last stream when that comes later.
  static AdapterDevice* DeviceOf(void* deviceExtension);

 private:
  kernel::NTSTATUS Initialize(kernel::stream::StreamRequestBlock& srb);
  kernel::NTSTATUS StreamInfo(AdapterDevice& device, kernel::stream::StreamRequestBlock& srb);
  kernel::NTSTATUS OpenStream(AdapterDevice& device, kernel::stream::StreamRequestBlock& srb);
  kernel::NTSTATUS CloseStream(AdapterDevice& device, kernel::stream::StreamRequestBlock& srb);
  void StreamControl(kernel::stream::StreamRequestBlock& srb);
  void CancelPacket(kernel::stream::StreamRequestBlock& srb);
  void RequestTimedOut(kernel::stream::StreamRequestBlock& srb);
  // Ends a stream still open when the device goes (uninitialise, surprise removal).
  void CloseOpenStream(AdapterDevice& device);
  kernel::NTSTATUS Uninitialize(AdapterDevice& device, void* deviceExtension);
  void Release(void* deviceExtension);

  MakeAdapterCamera make_;
};

}  // namespace usbcamera
