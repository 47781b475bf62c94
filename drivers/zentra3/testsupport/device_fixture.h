#pragma once
// A Zentrax driver registered with the stream class and started on a simulated camera, on the
// manual clock and an in-memory registry that notes every write.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "drivers/usbcamera/testsupport/run_with_clock.h"
#include "drivers/zentra3/zentra3_driver.h"
#include "drivers/zentra3/testsupport/control_fixture.h"
#include "kernel/clock.h"
#include "kernel/stream.h"
#include "kernel/thread.h"
#include "sim/zentra3/usb_camera.h"

namespace zentrax::testing {

class OperationsRecorder final : public CameraOperations {
 public:
  OperationsRecorder(std::vector<std::string>& log, int sensorCode) : log_(log), code_(sensorCode) {}
  int DetectSensor() override { log_.push_back("DetectSensor"); return code_; }
  void LoadGammaFile() override { log_.push_back("LoadGammaFile"); }
  void ResetSensor() override { log_.push_back("ResetSensor"); }
  void ProgramDeviceParameters(int mode) override { log_.push_back("DeviceParameters " + std::to_string(mode)); }
  void ReloadOverlays() override { log_.push_back("ReloadOverlays"); }

 private:
  std::vector<std::string>& log_;
  int code_;
};

constexpr int kSensorCode = 8;

using usbcamera::testing::RunWithClock;

// One simulated camera on its bus with the stream class's adapter for it.
struct PluggedCamera {
  PluggedCamera(kernel::stream::DriverObject& driverObject, sim::zentra3::CameraIdentity identity,
                kernel::ManualClock& clock)
      : clock(clock), usb(identity, kSensorCode), stack(usb), adapter(driverObject, &stack) {}
  ~PluggedCamera() {
    if (!Device()) return;
    kernel::stream::StreamRequestBlock srb;
    srb.Command = kernel::stream::SrbCommand::UninitializeDevice;
    RunWithClock(clock, [&] { adapter.Call(srb); });
  }
  kernel::ManualClock& clock;
  // Initialises the device; the camera powers its sensor down, with register reads that pause.
  kernel::NTSTATUS Start() {
    kernel::NTSTATUS status = kernel::STATUS_PENDING;
    RunWithClock(clock, [&] { status = adapter.Start(); });
    return status;
  }
  sim::zentra3::UsbCamera usb;
  kernel::usb::UsbStack stack;
  kernel::stream::Adapter adapter;
  usbcamera::AdapterDevice* Device() { return Zentra3Driver::DeviceOf(adapter.DeviceExtension()); }
  Zentra3Camera& Camera() { return static_cast<Zentra3Device&>(*Device()->camera).camera; }
  std::vector<sim::zentra3::RegisterWrite> RegisterLog() {
    return usb.With([](sim::zentra3::Camera& c) { return c.BridgeChip().WriteLog(); });
  }
  // The writes of one register.
  std::vector<sim::zentra3::RegisterWrite> RegisterLog(std::uint8_t reg) {
    std::vector<sim::zentra3::RegisterWrite> writes = RegisterLog();
    std::erase_if(writes, [reg](const sim::zentra3::RegisterWrite& w) { return w.reg != reg; });
    return writes;
  }
  std::uint8_t Latched(std::uint8_t reg) {
    return usb.With([reg](sim::zentra3::Camera& c) { return c.BridgeChip().Latched(reg); });
  }
  void ClearRegisterLog() {
    usb.With([](sim::zentra3::Camera& c) { c.BridgeChip().ClearWriteLog(); return 0; });
  }
};

class DeviceFixture {
 public:
  // The camera parts note what the camera sets off in `log`.
  DeviceFixture()
      : DeviceFixture([this](Zentra3Camera&) {
          return CameraParts{std::make_unique<OperationsRecorder>(log, kSensorCode), std::make_unique<LoggedEffects>(log), nullptr};
        }) {}
  // A driver with the given parts (the driver's own, for tests that watch them act).
  explicit DeviceFixture(CameraPartsFactory parts) : driver(std::move(parts)) { driver.DriverEntry(driverObject); }

  std::unique_ptr<PluggedCamera> Plug(std::uint16_t productId = 0x0301, bool microphone = false) {
    return Plug(sim::zentra3::CameraIdentity{kFamilyVendorId, productId, microphone});
  }
  // The adapter starts the camera, which powers its sensor down: register reads that pause.
  std::unique_ptr<PluggedCamera> Plug(const sim::zentra3::CameraIdentity& identity) {
    return std::make_unique<PluggedCamera>(driverObject, identity, clock);
  }

  // Runs `action` on a system thread while the clock moves, for work that pauses.
  template <typename Action>
  void WithClockRunning(Action&& action, kernel::Duration step = kernel::Milliseconds(1)) {
    RunWithClock(clock, std::forward<Action>(action), step);
  }

  kernel::ManualClock clock;
  kernel::ScopedClock clockScope{clock};
  RecordingRegistry registry;
  kernel::ScopedRegistry registryScope{registry};
  std::vector<std::string> log;
  Zentra3Driver driver;
  kernel::stream::DriverObject driverObject;
};

}  // namespace zentrax::testing
