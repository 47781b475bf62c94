/*
 * Carries out property requests on the camera's controls and keeps their values in state_.
 * SetCameraControl and SetProcAmp translate their own numbering and hand over to Set, which
 * branches to exposure, zoom, the command channel or a control from the kProcAmp table. That table
 * ties each proc-amp item to its id, state field, selector and maximum, so setting and getting use
 * the same field. The getters answer from state_ and do not ask the camera.
 */
#include "drivers/zentra5/control/camera_controls.h"

#include <algorithm>

#include "drivers/usbcamera/device/picture_controls.h"
#include "drivers/usbcamera/device/property_requests.h"

namespace zentra5 {

using namespace kernel;

namespace {

constexpr std::uint8_t kSharpnessRegister = 0xB7;
constexpr std::uint8_t kSharpnessRegisterValue = 0x11;
// The sensor's exposure registers, each set to 4, then its exposure latch.
constexpr std::uint8_t kSensorExposureRegisters[] = {0x15, 0x17, 0x19, 0x1B};
constexpr std::uint8_t kSensorExposureValue = 4;
constexpr std::uint8_t kSensorExposureLatch = 0x20;
constexpr std::uint8_t kSensorExposureLatchValue = 0x80;
constexpr std::int32_t kLastExposureIndex = 14;
constexpr std::int32_t kLargestZoomRequest = 99;
constexpr std::int32_t kLargestZoomFactor = 100;
// The middle of the 0 to 99 hue scale: a stored 0 is sent as -50, 50 as 0 and 99 as 49.
constexpr std::int32_t kHueMiddle = 50;

// The proc-amp controls, each one processing-unit control.
struct ProcAmpControl {
  // The number a proc-amp property request carries; `id` is the number Set knows the same control
  // by.
  std::uint32_t item;
  std::uint32_t id;
  // A member pointer, so one piece of code can read or write whichever field the row names.
  std::int32_t ControlState::*field;
  std::uint8_t selector;
  // Inclusive; the lower bound is 0 for each row.
  std::int32_t maximum;
};
constexpr ProcAmpControl kProcAmp[] = {
    {kProcAmpBrightness, kCtlBrightness, &ControlState::brightness, kBrightness, 99},
    {kProcAmpContrast, kCtlContrast, &ControlState::contrast, kContrast, 99},
    {kProcAmpHue, kCtlHue, &ControlState::hue, kHue, 99},
    {kProcAmpSaturation, kCtlSaturation, &ControlState::saturation, kSaturation, 99},
    {kProcAmpSharpness, kCtlSharpness, &ControlState::sharpness, kSharpness, 15},
    {kProcAmpGamma, kCtlGamma, &ControlState::gamma, kGamma, 99},
};

// Null for an id outside the table, which Set answers with STATUS_NOT_SUPPORTED.
const ProcAmpControl* ProcAmpById(std::uint32_t id) {
  for (const ProcAmpControl& c : kProcAmp) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

const ProcAmpControl* ProcAmpByItem(std::uint32_t item) {
  for (const ProcAmpControl& c : kProcAmp) {
    if (c.item == item) return &c;
  }
  return nullptr;
}

std::uint32_t AutoOrManual(bool automatic) { return automatic ? kFlagAuto : kFlagManual; }

}  // namespace

NTSTATUS CameraControls::Set(std::uint32_t id, std::int32_t value, std::uint32_t flags) {
  if (id == kCtlExposure) {
    // Checked before anything changes, so a refused index leaves the state, the settings and the
    // camera as they were.
    if (value < 0 || value > kLastExposureIndex) return STATUS_INVALID_PARAMETER;
    // Automatic takes exactly kFlagAuto; other flags, including both bits together, mean manual.
    state_.autoExposureMode = flags == kFlagAuto ? kExposureAperturePriority : kExposureManual;
    state_.exposureIndex = value;
    settings_.WriteDword(Key::CurrentSetting, value::Exposure, static_cast<std::uint32_t>(value));
    return ProgramExposure(state_.autoExposureMode, value);
  }
  if (id == kCtlZoom) return SetZoom(value, flags);
  // For the command channel the flags are not an auto or manual choice: they go first, with the
  // value after them.
  if (id == kCamCmdChannel) return Command(flags, value);
  const ProcAmpControl* control = ProcAmpById(id);
  if (!control) return STATUS_NOT_SUPPORTED;
  if (value < 0 || value > control->maximum) return STATUS_INVALID_PARAMETER;
  // Held in the state; unlike the exposure, it is not written to the settings here.
  state_.*control->field = value;
  if (id == kCtlSharpness) {
    ProgramSharpness(value);
  } else {
    // The class's hue is an angle around 0.
    camera_.SetCurNumber(kProcessingUnit, control->selector, id == kCtlHue ? value - kHueMiddle : value);
  }
  // Says that the value was in range and is now in the state; the outcome of the camera request is
  // not part of it.
  return STATUS_SUCCESS;
}

// The index is a power of two in the UVC unit of 100 microseconds: 11 gives 2048, or 204.8 ms. The
// mode goes first because it decides whether the camera takes an absolute time. The result reports
// the sensor registers alone.
NTSTATUS CameraControls::ProgramExposure(std::uint8_t mode, std::int32_t index) {
  camera_.SetCurNumber(kCameraTerminal, kAutoExposureMode, mode);
  camera_.SetCurNumber(kCameraTerminal, kExposureTimeAbsolute, std::int64_t{1} << std::clamp(index, 0, 31));
  NTSTATUS result = STATUS_SUCCESS;
  // Keeps the first failure and goes on: if the second register fails, the other two and the latch
  // are still written and the second's status is returned.
  auto write = [&](std::uint8_t reg, std::uint8_t v) {
    const NTSTATUS status = camera_.WriteSensorRegister(reg, v);
    if (NT_SUCCESS(result) && !NT_SUCCESS(status)) result = status;
  };
  for (std::uint8_t reg : kSensorExposureRegisters) write(reg, kSensorExposureValue);
  write(kSensorExposureLatch, kSensorExposureLatchValue);
  return result;
}

// The chip register gets the same value whatever the sharpness, after the class control.
void CameraControls::ProgramSharpness(std::int32_t value) {
  camera_.SetCurNumber(kProcessingUnit, kSharpness, value);
  camera_.WriteChipRegister(kSharpnessRegister, kSharpnessRegisterValue);
}

NTSTATUS CameraControls::SetZoom(std::int32_t value, std::uint32_t flags) {
  // Zoom requests out of range are clamped, not refused as exposure and proc-amp values are: -5
  // becomes 0 and 250 becomes 99.
  const std::int32_t factor = std::clamp(std::min(value, kLargestZoomRequest), 0, kLargestZoomFactor);
  std::int32_t panX = 0, panY = 0;
  {
    // Zoom and margins change under one hold, so another holder of the lock finds them matching.
    // The pan values are copied out so that the settings are written after the release, as a spin
    // lock must not be held across work that can wait.
    SpinLockGuard hold(state_.pictureLock);
    state_.autoZoom = flags == kFlagAuto;  // changes even when the zoom does not
    // With zoom at 150 a request for 50 ends here, leaving the margins and the stored offsets
    // alone.
    if (3 * factor == state_.zoom) return STATUS_SUCCESS;
    state_.zoom = 3 * factor;
    usbcamera::SetZoomMargins(state_, factor);
    panX = state_.panX;
    panY = state_.panY;
  }
  settings_.WriteDecimal(Key::CurrentSetting, value::ZoomOffset_X, panX);
  settings_.WriteDecimal(Key::CurrentSetting, value::ZoomOffset_Y, panY);
  return STATUS_SUCCESS;
}

// Zoom is translated to its control id. The other accepted ids go to Set unchanged, so their
// values must be ones Set or kProcAmp knows.
NTSTATUS CameraControls::SetCameraControl(std::uint32_t id, std::int32_t value, std::uint32_t flags) {
  switch (id) {
    case kCamZoom: return Set(kCtlZoom, value, flags);
    case kCamExposure:
    case kCamHue:
    case kCamSaturation:
    case kCamSharpness:
    case kCamCmdChannel:
      return Set(id, value, flags);
    default:
      return STATUS_NOT_SUPPORTED;
  }
}

// Answers fewer ids than SetCameraControl takes; hue, saturation and sharpness are read through
// GetProcAmp. Zoom is turned back into the factor, so a stored 150 reads as 50.
NTSTATUS CameraControls::GetCameraControl(std::uint32_t id, ControlValue& out) const {
  switch (id) {
    case kCamZoom:
      out = {state_.zoom / 3, AutoOrManual(state_.autoZoom), kFlagAuto | kFlagManual};
      return STATUS_SUCCESS;
    case kCamExposure:
      out = {state_.exposureIndex, AutoOrManual(state_.autoExposureMode == kExposureAperturePriority),
             kFlagAuto | kFlagManual};
      return STATUS_SUCCESS;
    case kCamQueryAudio:
      out = {0, kFlagManual, kFlagManual};
      return STATUS_SUCCESS;
    default:
      return STATUS_NOT_SUPPORTED;
  }
}

// The range check is left to Set, so both property sets share the same limits.
NTSTATUS CameraControls::SetProcAmp(std::uint32_t item, std::int32_t value, std::uint32_t flags) {
  const ProcAmpControl* control = ProcAmpByItem(item);
  return control ? Set(control->id, value, flags) : STATUS_NOT_SUPPORTED;
}

NTSTATUS CameraControls::GetProcAmp(std::uint32_t item, ControlValue& out) const {
  const ProcAmpControl* control = ProcAmpByItem(item);
  if (!control) return STATUS_NOT_SUPPORTED;
  // Proc-amp controls report manual as their one mode.
  out = {state_.*control->field, kFlagManual, kFlagManual};
  return STATUS_SUCCESS;
}

// Setting and getting share the one quality field; the helper's status for the item and value is
// passed back as it is.
NTSTATUS CameraControls::SetCompression(std::uint32_t item, std::int32_t value) {
  return usbcamera::SetCompressionItem(state_.compressionQuality, item, value);
}

NTSTATUS CameraControls::GetCompression(std::uint32_t item, std::int32_t& value) const {
  return usbcamera::GetCompressionItem(state_.compressionQuality, item, value);
}

}  // namespace zentra5
