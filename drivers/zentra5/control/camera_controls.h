#pragma once
// The controls of one Zentra5 camera: their state, the setter behind the camera-control and
// proc-amp sets (each control one USB Video Class request), the getters, the command channel
// (camera-control id 1291) and the stored settings (load, apply, save).
#include <atomic>
#include <cstdint>

#include "drivers/usbcamera/device/control_value.h"
#include "drivers/usbcamera/device/power_requests.h"
#include "drivers/usbcamera/device/stored_settings.h"
#include "drivers/zentra5/control/settings_keys.h"
#include "drivers/zentra5/control/uvc_requests.h"
#include "drivers/zentra5/control/zentra5_contract.h"
#include "kernel/status.h"
#include "kernel/sync.h"

namespace zentra5 {

using usbcamera::PowerRequests;
using usbcamera::PowerState;
using usbcamera::SaveTarget;

// Value, Flags and Capabilities of the 40-byte control structure.
using usbcamera::ControlValue;

// State shared by every camera the driver serves.
struct DriverWideControls {
  Defaults defaults;
  // Sub-command 6's power toggle.
  usbcamera::PowerToggle powerToggle;
};

// The controls that the frame road applies to a picture, as one frame takes them.
struct PictureControls {
  std::int32_t effect = 0;
  bool flipH = false, flipV = false;
  std::int32_t zoom = 0;  // the zoom value, 3 x the factor
  bool autoZoom = false;
  std::int32_t zoomMarginH = 0, zoomMarginV = 0;
  std::int32_t panX = 0, panY = 0;
  std::int32_t faceTracking = 0;
  std::int32_t photoFrame = 0;
};

// What the photo-frame and zoom-indicator controls set off in the picture stages.
class PictureRequests {
 public:
  virtual ~PictureRequests() = default;
  // Loads photo frame `index` (0: none).
  virtual void LoadPhotoFrame(int index) = 0;
  // The zoom indicator of step 0 (none) to 3 with its file.
  virtual void SetZoomIndicator(int step) = 0;
};

// The controls of one camera: every field is guarded by CameraControls::Lock(), except those
// marked otherwise.
struct ControlState {
  std::int32_t brightness = 0, contrast = 0, hue = 0, saturation = 0, sharpness = 0, gamma = 0;
  std::int32_t exposureIndex = 0;
  std::uint8_t autoExposureMode = kExposureAperturePriority;
  std::int32_t powerLine = 2;  // the class's coding: 0 off, 1 50 Hz, 2 60 Hz
  std::int32_t backlight = 0;
  bool monochrome = false;
  // Also read by the packet routine at dispatch level, without the lock.
  std::atomic<bool> motionDetection{false};
  std::int32_t led = 0;
  std::uint8_t selectedRegister = 0;
  std::int32_t compressionQuality = 0;
  // The open stream's output width (0: none), for the snapshot sizes it serves.
  std::int32_t outputWidth = 0;

  // Under pictureLock: the completion thread takes one copy of them per frame.
  std::int32_t effect = 0;
  bool flipH = false, flipV = false;
  std::int32_t zoom = 0;
  bool autoZoom = false;
  std::int32_t zoomMarginH = 0, zoomMarginV = 0;
  std::int32_t panX = 0, panY = 0;
  std::int32_t faceTracking = 0;
  std::int32_t photoFrame = 0;
  kernel::SpinLock pictureLock;
  PictureControls PictureCopy() {
    kernel::SpinLockGuard hold(pictureLock);
    return {effect, flipH, flipV, zoom, autoZoom, zoomMarginH, zoomMarginV, panX, panY, faceTracking, photoFrame};
  }

  // Set by the packet routine at dispatch level, taken by the frame road.
  std::atomic<bool> motionStill{false};
  // Set by property requests and the button thread, taken by the completion thread.
  std::atomic<bool> snapshotRequested{false};
  std::atomic<std::int32_t> snapshotHeight{480};
  // The still files' counter (snapshots and motion stills).
  std::atomic<std::uint32_t> fileCounter{0};
};

class CameraControls {
 public:
  CameraControls(DriverWideControls& driver, Settings& settings, UvcRequests& camera, PowerRequests& power,
                 PictureRequests& picture)
      : driver_(driver), settings_(settings), camera_(camera), power_(power), picture_(picture) {}

  // The one lock of the control state (re-entrant). Whoever reads or changes State() holds it.
  kernel::Mutex& Lock() { return lock_; }
  ControlState& State() { return state_; }
  const ControlState& State() const { return state_; }

  // The setter (SetPropertyCtrl) by internal id: exposure (4), gamma (18), brightness (1280),
  // contrast (1281), hue (1282), saturation (1283), sharpness (1284), zoom (1299) and the
  // command channel (1291). Other ids: STATUS_NOT_SUPPORTED.
  kernel::NTSTATUS Set(std::uint32_t id, std::int32_t value, std::uint32_t flags);

  // The property sets.
  kernel::NTSTATUS SetCameraControl(std::uint32_t id, std::int32_t value, std::uint32_t flags);
  kernel::NTSTATUS GetCameraControl(std::uint32_t id, ControlValue& out) const;
  kernel::NTSTATUS SetProcAmp(std::uint32_t item, std::int32_t value, std::uint32_t flags);
  kernel::NTSTATUS GetProcAmp(std::uint32_t item, ControlValue& out) const;
  kernel::NTSTATUS SetCompression(std::uint32_t item, std::int32_t value);
  kernel::NTSTATUS GetCompression(std::uint32_t item, std::int32_t& value) const;

  // The command channel: Flags carries the sub-command, Value its argument. Always success.
  kernel::NTSTATUS Command(std::uint32_t subCommand, std::int32_t value);

  // Settings load (ReadSettingFromRegistry): the stored values of CurrentSetting and Capture
  // and the defaults table of DefaultSetting; nothing is sent.
  void LoadSettings();
  // Stored controls applied (INTELCAM_CameraToDriverDefaults): the LED, then, when the camera
  // may be addressed, sharpness, power line and backlight, and the eight stored controls of
  // CurrentSetting through the setter. Without that key they wait for the next stream start.
  kernel::NTSTATUS ApplyStoredControls(bool addressable);
  bool StoredControlsApplied() const { return applied_; }
  void ForgetStoredControlsApplied() { applied_ = false; }
  // Save (SaveControlsToRegistry) to CurrentSetting or DefaultSetting.
  void Save(SaveTarget target);

  // The programming the stream's start and its start-up sequence share with the controls.
  void ProgramLed(std::int32_t state);
  void ProgramMonochrome();
  // Chip register 0 bit 3 from the setting, `MotionDetect` written, the motion still dropped.
  void ProgramMotionDetection();
  // The mode, then 2 to the power of the index as the exposure time, then the sensor's
  // exposure registers; answers the sensor writes' result.
  kernel::NTSTATUS ProgramExposure(std::uint8_t mode, std::int32_t index);
  // SET_CUR of the sharpness, then chip register 0xB7 := 0x11.
  void ProgramSharpness(std::int32_t value);

 private:
  kernel::NTSTATUS SetZoom(std::int32_t value, std::uint32_t flags);
  void PanBy(std::int32_t step, bool horizontal);
  void TakeSnapshot(std::int32_t height);

  DriverWideControls& driver_;
  Settings& settings_;
  UvcRequests& camera_;
  PowerRequests& power_;
  PictureRequests& picture_;
  kernel::Mutex lock_;
  ControlState state_;  // lock_
  bool applied_ = false;  // lock_
};

}  // namespace zentra5
