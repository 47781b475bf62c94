#pragma once
// The camera layer of one Zentra5 camera: the callbacks the framework calls to start the device
// (only the family's product ids), reserve the streaming interface's bandwidth, start and stop
// capture and come back from a power-down, with the camera's controls, frame road and button
// and motion thread.
#include <atomic>
#include <cstdint>
#include <span>

#include "drivers/usbcamera/device/camera_callbacks.h"
#include "drivers/usbcamera/device/queued_power_changes.h"
#include "drivers/usbcamera/device/usb_camera_device.h"
#include "drivers/usbcamera/stream/stream_callbacks.h"
#include "drivers/zentra5/buttons/button_thread.h"
#include "drivers/zentra5/camera/camera_pictures.h"
#include "drivers/zentra5/control/camera_controls.h"
#include "drivers/zentra5/control/settings_keys.h"
#include "drivers/zentra5/control/uvc_requests.h"
#include "drivers/zentra5/stream/frame_road.h"
#include "kernel/sync.h"

namespace zentra5 {

// The state the driver shares between every camera it serves.
struct DriverState {
  DriverWideControls controls;
  int cameraInstances = 0;
  FrameRoadShared frameRoad;
};

class Zentra5Camera final : public usbcamera::CameraCallbacks,
                            public usbcamera::StreamCallbacks,
                            public PowerRequests {
 public:
  // `pause` makes the waits of the camera's requests (the kernel clock's when empty).
  Zentra5Camera(DriverState& driver, CameraPictures& pictures, UvcRequests::Pause pause = {});
  ~Zentra5Camera() override;

  usbcamera::UsbCameraDevice& Framework() { return framework_; }
  CameraControls& Controls() { return controls_; }
  UvcRequests& Requests() { return uvc_; }
  Settings& Store() { return settings_; }
  FrameRoad& Road() { return road_; }
  ButtonThread& Buttons() { return buttons_; }

  int SensorWindowWidth() const { return windowWidth_; }
  usbcamera::FrameSize OutputSize() const { return output_; }
  // The largest frame a read takes: the last-good buffer's size R of the open stream (0: none).
  std::size_t AcceptLimit() const { return acceptLimit_.load(); }
  bool StreamOpen() const { return streamOpen_.load(); }
  void SetStreamOpen(bool open) { streamOpen_ = open; }

  // Framework callbacks.
  kernel::NTSTATUS Configure(kernel::usb::InterfaceInformation* interface, const kernel::usb::DeviceDescriptor* device,
                             std::vector<std::uint16_t>& pipeConfiguration) override;
  kernel::NTSTATUS Initialize() override;
  kernel::NTSTATUS Uninitialize() override;
  kernel::NTSTATUS AllocateBandwidth(std::span<const std::uint8_t> format, std::uint32_t& rawFrameLength) override;
  kernel::NTSTATUS FreeBandwidth() override;
  kernel::NTSTATUS StartCapture() override;
  kernel::NTSTATUS StopCapture() override;
  kernel::NTSTATUS SaveState() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS RestoreState() override;
  kernel::NTSTATUS StartButtons() override { return buttons_.Start(); }
  void StopButtons() override { buttons_.Stop(); }
  void ReportDeviceReady(bool ready) override;
  void ReportStreamOpen(bool open) override;

  // Streaming callbacks.
  usbcamera::PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet) override;
  // A lost packet leaves a hole in its frame, or took the start of the next frame with it (the
  // rest of which would follow the frame in progress): either way that frame is dropped.
  usbcamera::PacketClass ProcessLostPacket() override;
  bool AcceptFrame(std::span<const std::uint8_t> frame, bool damaged) override;
  std::size_t ProcessRawFrame(std::span<std::uint8_t> output, std::span<const std::uint8_t> rawBuffer,
                              std::size_t collected) override;
  void BeforePipeRestart() override { StopCapture(); }
  void AfterPipeRestart() override { StartCapture(); }
  void ReportDisconnected() override { ReportDeviceReady(false); }

  // The power toggle of the command channel: the power manager delivers the state later, on a
  // work item, as a power change of the device.
  void RequestPowerState(PowerState state) override;

 private:
  void RunStartup();

  DriverState& driver_;
  CameraPictures& pictures_;
  usbcamera::UsbCameraDevice framework_{*this, {true, kStreamingInterface}};
  UvcRequests uvc_;
  Settings settings_;
  CameraControls controls_;
  FrameRoad road_;

  int windowWidth_ = 640;  // controls_.Lock()
  usbcamera::FrameSize output_{0, 0};  // controls_.Lock()
  bool counted_ = false;
  // Stored controls may be sent to the camera (set at the end of initialise).
  bool addressable_ = false;  // controls_.Lock()
  std::atomic<std::size_t> acceptLimit_{0};
  std::atomic<bool> streamOpen_{false};
  usbcamera::QueuedPowerChanges powerChanges_{framework_, 0x7735505A};  // work tag 'ZP5w'
  // Last, so that it ends before anything it uses goes.
  ButtonThread buttons_;
};

}  // namespace zentra5
