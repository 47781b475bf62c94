#pragma once
// The camera layer of one Zentra3 camera: the callbacks the framework calls to configure,
// initialise, reserve bandwidth, start and stop capture and keep state over power changes,
// with the camera's controls.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "drivers/usbcamera/device/camera_callbacks.h"
#include "drivers/usbcamera/device/queued_power_changes.h"
#include "drivers/usbcamera/device/usb_camera_device.h"
#include "drivers/usbcamera/stream/stream_callbacks.h"
#include "drivers/usbcamera/transfer/camera_transfers.h"
#include "drivers/zentra3/button_thread.h"
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/camera_operations.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/driver_state.h"
#include "drivers/zentra3/road/frame_road.h"
#include "drivers/zentra3/road/packet_routine.h"
#include "drivers/zentra3/settings_store.h"
#include "drivers/zentra3/stream_formats.h"
#include "kernel/sync.h"

namespace zentrax {

// Pipe configuration words of the one-stream camera, in pipe order.
constexpr std::uint16_t INTELCAM_PipeConfigArray1[] = {0x0101, 0x0400};

class Zentra3Camera final : public usbcamera::CameraCallbacks,
                            public usbcamera::StreamCallbacks,
                            public PowerRequests {
 public:
  // `stages` (none: the road's plain ones) are the picture stages of the camera's frame road.
  Zentra3Camera(DriverState& driver, CameraOperations& operations, ControlEffects& effects,
                zentra3::road::PictureStages* stages = nullptr);
  // Waits for a power change still queued.
  ~Zentra3Camera() override;

  usbcamera::UsbCameraDevice& Framework() { return framework_; }
  CameraControls& Controls() { return controls_; }
  usbcamera::CameraTransfers& Transfers() { return transfers_; }
  ChipProtocol& Chip() { return chip_; }

  // Camera context.
  std::uint32_t VariantFlags() const { return variant_; }
  std::uint16_t ProductId() const { return productId_; }
  int SensorCode() const { return controls_.Facts().sensorCode; }
  int SensorWindowWidth() const { return windowWidth_; }
  FrameSize OutputSize() const { return output_; }
  bool SettingsApplied() const { return settingsApplied_; }
  bool StreamOpen() const { return streamOpen_.load(); }
  void SetStreamOpen(bool open) { streamOpen_ = open; }
  // The formats the capture pin offers on this camera.
  const FormatList& OfferedFormats();

  // Pushes the controls stored in CurrentSetting through the setter. A missing key leaves
  // them for a later start and is no failure.
  kernel::NTSTATUS ApplyStoredSettings();

  // Framework callbacks.
  kernel::NTSTATUS Configure(kernel::usb::InterfaceInformation* interface, const kernel::usb::DeviceDescriptor* device,
                             std::vector<std::uint16_t>& pipeConfiguration) override;
  kernel::NTSTATUS Initialize() override;
  kernel::NTSTATUS Uninitialize() override;
  kernel::NTSTATUS AllocateBandwidth(std::span<const std::uint8_t> format, std::uint32_t& rawFrameLength) override;
  kernel::NTSTATUS FreeBandwidth() override;
  kernel::NTSTATUS StartCapture() override;
  kernel::NTSTATUS StopCapture() override;
  kernel::NTSTATUS SaveState() override;
  kernel::NTSTATUS RestoreState() override;
  kernel::NTSTATUS StartButtons() override {
    // The family's start does not wait on its button thread.
    buttons_.Start();
    return kernel::STATUS_SUCCESS;
  }
  void StopButtons() override { buttons_.Stop(); }
  void ReportDeviceReady(bool ready) override;
  void ReportStreamOpen(bool open) override;

  // Streaming callbacks: the frame road's packet and raw-frame routines, and the capture
  // restart around a pipe reset.
  usbcamera::PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet) override {
    return zentra3::road::ProcessUsbPacket(packet);
  }
  std::size_t ProcessRawFrame(std::span<std::uint8_t> output, std::span<const std::uint8_t> rawBuffer,
                              std::size_t collected) override;
  void BeforePipeRestart() override { StopCapture(); }
  void AfterPipeRestart() override { StartCapture(); }
  void ReportDisconnected() override { ReportDeviceReady(false); }
  zentra3::road::FrameRoad& Road() { return road_; }
  SettingsStore& Settings() { return settings_; }
  ButtonThread& Buttons() { return buttons_; }

  // The power toggle of the command channel: the power manager delivers the state later, on a
  // work item, as a power change of the device.
  void RequestPowerState(PowerState state) override;

 private:
  std::uint32_t SensorResolution();

  DriverState& driver_;
  CameraOperations& operations_;
  ControlEffects& effects_;
  usbcamera::UsbCameraDevice framework_{*this};
  usbcamera::CameraTransfers transfers_{framework_};
  ChipProtocol chip_{transfers_};
  zentra3::road::FrameRoad road_;
  SettingsStore settings_;
  CameraControls controls_;

  std::optional<kernel::usb::InterfaceInformation> keptInterface_;
  std::uint32_t variant_ = 0;
  std::uint16_t productId_ = 0;
  int streams_ = 0;
  int windowWidth_ = 0;
  FrameSize output_{0, 0};
  bool counted_ = false;
  bool settingsApplied_ = false;  // controls_.Lock()
  std::atomic<bool> streamOpen_{false};
  usbcamera::QueuedPowerChanges powerChanges_{framework_, 0x7277505A};  // work tag 'ZPwr'
  // The frame road's count when the capture last started; the frame count reported is the
  // road's count since then.
  std::atomic<std::uint32_t> frameCountBase_{0};
  // Last, so that it ends before anything it uses goes.
  ButtonThread buttons_{chip_, controls_, settings_, effects_, [this] { return road_.GoodFrameSeen(); }};
};

}  // namespace zentrax
