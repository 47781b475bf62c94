#pragma once
// One Zentra5 camera's controls over the recording control pipe, on an in-memory registry (the
// test's own, or one a test keeps across two cameras), with the power and picture requests
// they set off noted.
#include <memory>
#include <vector>

#include "drivers/zentra5/control/camera_controls.h"
#include "drivers/zentra5/testsupport/recording_control_pipe.h"
#include "kernel/registry.h"

namespace zentra5::testing {

class NotedPower final : public PowerRequests {
 public:
  void RequestPowerState(PowerState s) override { requests.push_back(s); }
  std::vector<PowerState> requests;
};

class NotedPictures final : public PictureRequests {
 public:
  void LoadPhotoFrame(int index) override { frames.push_back(index); }
  void SetZoomIndicator(int step) override { indicators.push_back(step); }
  std::vector<int> frames, indicators;
};

struct ControlsOnPipe {
  explicit ControlsOnPipe(kernel::RegistryBackend* shared = nullptr)
      : own(shared ? nullptr : kernel::MakeInMemoryRegistry()), scope(shared ? *shared : *own) {}
  std::unique_ptr<kernel::RegistryBackend> own;
  kernel::ScopedRegistry scope;
  RecordingControlPipe pipe;
  std::vector<kernel::Duration> pauses;
  UvcRequests camera{pipe.Sender(), [this](kernel::Duration d) { pauses.push_back(d); }};
  Settings settings;
  DriverWideControls driver;
  NotedPower power;
  NotedPictures picture;
  CameraControls controls{driver, settings, camera, power, picture};
};

}  // namespace zentra5::testing
