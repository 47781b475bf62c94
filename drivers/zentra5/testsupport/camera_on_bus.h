#pragma once
// One Zentra5 camera layer over the framework, started on the simulated camera's bus, on the
// manual clock and an in-memory registry, with a picture layer that notes what it is asked.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "drivers/usbcamera/testsupport/run_with_clock.h"
#include "drivers/zentra5/camera/zentra5_camera.h"
#include "kernel/clock.h"
#include "kernel/registry.h"
#include "sim/zentra5/usb_camera.h"

namespace zentra5::testing {

using usbcamera::testing::RunWithClock;

// Takes every whole JPEG frame (FF D8 first) as decoded and renders a grey picture of the bytes
// the stream's size delivers; keeps each frame it was given to decode.
class NotedCameraPictures final : public CameraPictures {
 public:
  bool Decode(std::span<const std::uint8_t> frame) override {
    std::lock_guard<std::mutex> hold(mutex_);
    decoded_.emplace_back(frame.begin(), frame.end());
    return frame.size() >= 2 && frame[0] == 0xFF && frame[1] == 0xD8;
  }
  std::size_t Render(std::span<std::uint8_t> output) override {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::size_t bytes = std::min(DeliveredBytes(window_, output_.width, output_.height, output.size()), output.size());
    std::memset(output.data(), 0x80, bytes);
    return bytes;
  }
  void StreamStarted(int windowWidth, usbcamera::FrameSize output) override {
    std::lock_guard<std::mutex> hold(mutex_);
    window_ = windowWidth, output_ = output;
    ++starts_;
  }
  void StreamStopped() override {
    std::lock_guard<std::mutex> hold(mutex_);
    ++stops_;
  }
  void LoadPhotoFrame(int) override {}
  void SetZoomIndicator(int) override {}

  int Starts() {
    std::lock_guard<std::mutex> hold(mutex_);
    return starts_;
  }
  int Stops() {
    std::lock_guard<std::mutex> hold(mutex_);
    return stops_;
  }
  std::vector<std::vector<std::uint8_t>> Decoded() {
    std::lock_guard<std::mutex> hold(mutex_);
    return decoded_;
  }

 private:
  std::mutex mutex_;
  int window_ = 0;
  usbcamera::FrameSize output_{0, 0};
  std::vector<std::vector<std::uint8_t>> decoded_;
  int starts_ = 0, stops_ = 0;
};

struct CameraOnBus {
  explicit CameraOnBus(sim::zentra5::CameraIdentity identity = {}) : usb(identity), stack(usb) {}
  ~CameraOnBus() {
    RunWithClock(clock, [&] { camera.Framework().Uninitialize(); });
  }
  kernel::NTSTATUS Start() {
    kernel::NTSTATUS status = kernel::STATUS_PENDING;
    RunWithClock(clock, [&] { status = camera.Framework().Start(&stack); });
    return status;
  }
  // Runs `action` with the clock moving.
  template <typename Action>
  void Run(Action&& action) {
    RunWithClock(clock, std::forward<Action>(action));
  }
  std::optional<std::uint32_t> Stored(Key key, std::u16string_view name) { return settings.ReadDword(key, name); }

  kernel::ManualClock clock;
  kernel::ScopedClock clockScope{clock};
  std::unique_ptr<kernel::RegistryBackend> registry = kernel::MakeInMemoryRegistry();
  kernel::ScopedRegistry registryScope{*registry};
  Settings settings;
  DriverState driver;
  NotedCameraPictures pictures;
  sim::zentra5::UsbCamera usb;
  kernel::usb::UsbStack stack;
  Zentra5Camera camera{driver, pictures};
};

}  // namespace zentra5::testing
