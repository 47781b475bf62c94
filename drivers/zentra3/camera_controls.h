#pragma once
// The camera's controls: the stored values and flags, the central setter behind the camera-
// control and proc-amp sets, the getters, and the command channel (camera-control id 1291).
#include <atomic>
#include <cstdint>
#include <functional>

#include "drivers/usbcamera/device/control_value.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/command_channel.h"
#include "drivers/zentra3/control_contract.h"
#include "drivers/zentra3/control_effects.h"
#include "drivers/zentra3/settings_store.h"
#include "kernel/status.h"
#include "kernel/sync.h"

namespace zentrax {

// Value, Flags and Capabilities of the 40-byte control structure.
using usbcamera::ControlValue;

// State shared by every camera the driver serves.
struct DriverWideControls {
  ControlDefaults defaults;
  // Sub-command 6's power toggle.
  usbcamera::PowerToggle powerToggle;
};

// The controls that the frame road applies to a picture, as one frame takes them.
struct PictureControls {
  std::int32_t effect = 0;
  bool flipH = false, flipV = false;
  bool autoZoom = false;
  std::int32_t zoomMarginH = 0, zoomMarginV = 0;
  std::int32_t panX = 0, panY = 0;
  std::int32_t faceTracking = 0;
  std::int32_t photoFrame = 0;
};

// The controls of one camera. Property requests, the stream's start and stop, power changes and
// the capture restarts of a pipe reset all change them: every field is guarded by the
// CameraControls' Lock().
struct ControlState {
  std::int32_t brightness = 0, contrast = 0, gamma = 0, hue = 0, saturation = 0, sharpness = 0;
  std::int32_t whiteBalance = 6500;
  bool autoWhiteBalance = false;
  std::int32_t wbOffsetRed = 0, wbOffsetGreen = 0, wbOffsetBlue = 0;
  std::int32_t exposureStep = 0;
  // The exposure engine's band of the row in use (1 with flicker suppression off); the colour
  // matrix, the face tracking and the LED rule read it.
  std::int32_t exposureBand = 1;
  std::int32_t reportedExposure = 0;
  bool autoExposure = false;
  std::int32_t qualityStep = 0;
  bool autoQuality = false;
  std::int32_t qualityTarget = 0;  // of the automatic quality, kept by the edge-enhancement set-up
  std::int32_t zoom = 0;
  bool autoZoom = false;
  std::int32_t zoomMarginH = 0, zoomMarginV = 0;  // 3 x zoom + 6 and 3 x zoom, from the last change
  std::int32_t panX = 0, panY = 0;
  std::int32_t flickerHz = 60;
  std::uint32_t lowLightGain = 0;
  std::uint32_t awbFactor[3] = {};
  std::uint32_t aeThreshold = 0;
  bool backlight = false;
  bool monochrome = false;
  std::uint32_t gainCompensation = 0;
  std::int32_t effect = 0;
  std::int32_t photoFrame = 0;
  std::uint8_t selectedRegister = 0;
  bool flipH = false, flipV = false;
  std::int32_t led = 0;
  std::int32_t faceTracking = 0;
  // Set by the property thread and the button thread, taken by the completion thread.
  std::atomic<bool> snapshotRequested{false};
  // Also read by the completion thread, which keeps the height it takes a snapshot at.
  std::atomic<std::int32_t> snapshotHeight{240};
  // Snapshot files written.
  std::atomic<std::uint32_t> snapshotFiles{0};
  std::int32_t compressionQuality = 0;

  // The completion thread reads the picture controls (effect, photoFrame, flipH, flipV,
  // autoZoom, zoomMarginH, zoomMarginV, panX, panY, faceTracking) and the exposure band (for
  // face tracking) without the controls' lock,
  // which a gamma upload holds for seconds; their writers also hold this small lock, and a frame
  // takes one copy of them under it, so a change never lands in the middle of a frame.
  kernel::SpinLock pictureLock;
  PictureControls PictureCopy() {
    kernel::SpinLockGuard hold(pictureLock);
    return {effect, flipH, flipV, autoZoom, zoomMarginH, zoomMarginV, panX, panY, faceTracking, photoFrame};
  }
};

// What the controls need to know about the camera they belong to.
struct CameraFacts {
  int sensorCode = 0;
  bool microphone = false;
  std::int32_t outputWidth = 0;  // of the open stream
  // Frames received since the capture started; read while the completion thread counts them.
  std::function<std::uint32_t()> frameCount;
};

struct ControlRow;

class CameraControls {
 public:
  CameraControls(DriverWideControls& driver, SettingsStore& settings, ChipProtocol& chip,
                 ControlEffects& effects, PowerRequests& power)
      : driver_(driver), settings_(settings), chip_(chip), effects_(effects),
        commands_(driver, settings, chip, effects, power, state_, facts_) {}

  // The one lock of the control state (re-entrant). Whoever reads or changes State() holds it.
  kernel::Mutex& Lock() { return lock_; }

  ControlState& State() { return state_; }
  const ControlState& State() const { return state_; }
  CameraFacts& Facts() { return facts_; }
  const CameraFacts& Facts() const { return facts_; }

  // The central setter, by internal control id.
  kernel::NTSTATUS Set(std::uint32_t internalId, std::int32_t value, std::uint32_t flags);

  // The value a get of the control's row reports (what a save stores for it).
  std::int32_t StoredValue(const ControlRow& row) const { return Report(row).value; }

  // The camera-control set (items of CameraControlId).
  kernel::NTSTATUS SetCameraControl(std::uint32_t id, std::int32_t value, std::uint32_t flags);
  kernel::NTSTATUS GetCameraControl(std::uint32_t id, ControlValue& out);
  // The proc-amp set.
  kernel::NTSTATUS SetProcAmp(std::uint32_t item, std::int32_t value, std::uint32_t flags);
  kernel::NTSTATUS GetProcAmp(std::uint32_t item, ControlValue& out);
  // The custom set: id 0 reads the chip's custom word into Flags.
  kernel::NTSTATUS GetCustom(std::uint32_t id, ControlValue& out);
  // The compression set: quality item only.
  kernel::NTSTATUS SetCompression(std::uint32_t item, std::int32_t value);
  kernel::NTSTATUS GetCompression(std::uint32_t item, std::int32_t& value);

  // The command channel (camera-control id 1291).
  CommandChannel& Commands() { return commands_; }

 private:
  // A get of the control's value, flags and capabilities.
  ControlValue Report(const ControlRow& row) const;
  kernel::NTSTATUS SetZoom(std::int32_t value, std::uint32_t flags);
  kernel::NTSTATUS SetExposure(std::int32_t value, std::uint32_t flags);
  kernel::NTSTATUS SetWhiteBalance(std::int32_t value, std::uint32_t flags);
  kernel::NTSTATUS SetImageQuality(std::int32_t value, std::uint32_t flags);
  // Camera-control id 1290, by its Flags.
  kernel::NTSTATUS GammaTables(std::uint32_t flags);

  DriverWideControls& driver_;
  SettingsStore& settings_;
  ChipProtocol& chip_;
  ControlEffects& effects_;
  kernel::Mutex lock_;
  ControlState state_;  // lock_
  CameraFacts facts_;
  CommandChannel commands_;
};

}  // namespace zentrax
