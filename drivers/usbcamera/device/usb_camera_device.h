#pragma once
// The framework's side of one camera: starting the USB device, selecting its configuration and
// alternate settings, the pipe table and roles, synchronous control requests, power changes
// and removal. The camera layer is reached through CameraCallbacks.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "drivers/usbcamera/device/camera_callbacks.h"
#include "kernel/stream.h"
#include "kernel/sync.h"
#include "kernel/usb.h"

namespace usbcamera {

struct PipeEntry {
  kernel::usb::EndpointType type = kernel::usb::EndpointType::Bulk;
  bool in = false;
  std::uint16_t maximumPacketSize = 0;
  std::uint16_t configuration = 0;  // the camera's pipe configuration word
  kernel::usb::PipeHandle handle = kernel::usb::kNoPipe;
};

struct PipeRoles {
  int videoPipe = -1, videoStream = -1;
  int stillPipe = -1, stillStream = -1;
  int syncPipe = -1;
  bool shared = false;  // one pipe carries video and still
  int streams = 0;
};

// Pipe roles from the pipe table; nullopt when there is no data pipe or more than two streams.
std::optional<PipeRoles> AssignPipeRoles(const std::vector<PipeEntry>& pipes);

// An open stream's channel as the device's power changes reach it.
class ChannelPower {
 public:
  virtual ~ChannelPower() = default;
  // D0 -> D3: the isochronous pipe and its transfers stop; the reads queued wait.
  virtual void PowerDown() = 0;
  // D3 -> D0: a running channel's pipe is reset and its capture and transfers start again.
  virtual void PowerUp() = 0;
};

// Where a camera's pipes come from.
struct PipeLayout {
  // false: the pipes of the first interface, with the roles the camera's pipe configuration
  // words give them. true: the pipes of every interface in order (at most kMostPipes), the
  // video pipe the last isochronous or interrupt one, alternate settings selected on
  // `streamingInterface`; no roles are assigned at device start.
  bool allInterfaces = false;
  std::uint8_t streamingInterface = 0;
};
constexpr std::size_t kMostPipes = 30;

constexpr std::uint16_t kInterfaceVersion = 0x200;
// Limit of a synchronous USB request.
constexpr kernel::Duration kSyncRequestLimit = kernel::Seconds(5);

class UsbCameraDevice {
 public:
  explicit UsbCameraDevice(CameraCallbacks& camera, PipeLayout layout = {}) : camera_(camera), layout_(layout) {}

  // Device start (initialise device). A failure undoes what was done and leaves the camera
  // not started; only a started camera reports itself ready.
  kernel::NTSTATUS Start(kernel::usb::UsbStack* lower);
  // Uninitialise device: the camera layer lets go, the device is no longer started.
  void Uninitialize();
  // Surprise removal: the camera is gone; every later request fails.
  void SurpriseRemoval();
  // D0 -> D3 stops the open stream's pipe and the capture; D3 -> D0 restores the camera and
  // restarts the pipe and the capture of a running stream.
  kernel::NTSTATUS ChangePowerState(kernel::stream::DevicePowerState state);
  // The open stream's channel (none: the stream closed). A channel attached while the device is
  // not in D0 is powered down at once.
  void AttachChannel(ChannelPower* channel);

  // One control request through the USB request semaphore, at passive level, with the 5 s
  // limit (STATUS_IO_TIMEOUT, the request cancelled); STATUS_DEVICE_DATA_ERROR when the camera
  // is not started or removed.
  kernel::NTSTATUS SyncRequest(const std::shared_ptr<kernel::usb::Urb>& urb);
  // A vendor request to the device: in (data from the camera) or out.
  kernel::NTSTATUS VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                 std::span<std::uint8_t> data, bool in, std::uint32_t* transferred = nullptr);
  // A class request to an interface, host to device.
  kernel::NTSTATUS ClassRequestToInterface(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                           std::span<std::uint8_t> data);
  // Selects an alternate setting of the video interface and takes its pipes. With every
  // interface's pipes listed, a refused selection leaves the streaming interface with none.
  kernel::NTSTATUS SelectAlternateSetting(std::uint8_t alternate);

  bool Started() const { return started_.load(); }
  // The USB stack the device was started on (none before the start).
  kernel::usb::UsbStack* Lower() const { return lower_; }
  bool Removed() const { return removed_.load(); }
  kernel::stream::DevicePowerState PowerState() const { return power_.load(); }
  const kernel::usb::DeviceDescriptor& DeviceDescriptor() const { return device_; }
  const kernel::usb::InterfaceInformation& Interface() const { return interface_; }
  const std::vector<PipeEntry>& Pipes() const { return pipes_; }
  const PipeRoles& Roles() const { return roles_; }
  int OpenStreams() const { return openStreams_; }
  void SetOpenStreams(int count) { openStreams_ = count; }

 private:
  kernel::NTSTATUS SubmitAndWait(const std::shared_ptr<kernel::usb::Urb>& urb);
  kernel::NTSTATUS ReadDescriptors(std::vector<std::uint8_t>& configuration);
  kernel::NTSTATUS SelectConfiguration(const std::vector<std::uint8_t>& configuration);
  void TakePipes(const kernel::usb::InterfaceInformation& interface);
  // The pipes of every interface, and the video pipe among them.
  void ListAllPipes();
  void Undo();

  CameraCallbacks& camera_;
  const PipeLayout layout_;
  kernel::usb::UsbStack* lower_ = nullptr;
  // Serialises synchronous requests (count 1, limit 1).
  kernel::Semaphore usbRequest_{1, 1};
  kernel::usb::DeviceDescriptor device_{};
  kernel::usb::InterfaceInformation interface_{};
  // Every interface as last selected (allInterfaces).
  std::vector<kernel::usb::InterfaceInformation> interfaces_;
  std::vector<PipeEntry> pipes_;
  std::vector<std::uint16_t> pipeConfiguration_;
  PipeRoles roles_;
  // Serialises power changes with the channel's attach and detach.
  kernel::Mutex powerLock_;
  std::atomic<kernel::stream::DevicePowerState> power_{kernel::stream::DevicePowerState::D0};
  ChannelPower* channel_ = nullptr;  // powerLock_
  int openStreams_ = 0;
  std::atomic<bool> started_{false};
  std::atomic<bool> removed_{false};
};

}  // namespace usbcamera
