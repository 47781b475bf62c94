/*
 * Keeps one camera's control values and carries each change to the chip, the effects or the
 * settings store. Camera-control and proc-amp requests look up a row of the control table, and
 * both end in Set, which picks the action by the row's apply kind. Gets of table controls go
 * through Report, which answers from the stored state without touching the chip. Ids without a row
 * are served directly, some by chip reads and some from the camera's facts. The setters take no
 * controls lock themselves, so the caller must already hold Lock().
 */
#include "drivers/zentra3/camera_controls.h"

#include <algorithm>

#include "drivers/usbcamera/device/picture_controls.h"
#include "drivers/usbcamera/device/property_requests.h"
#include "drivers/zentra3/control_table.h"

namespace zentrax {

using namespace kernel;

namespace {

// Negative values come back as large positive ones: a stored -10 is reported as 65526.
ControlValue Reported(std::int32_t value, std::uint32_t flags, std::uint32_t capabilities) {
  // Every get reports the value as an unsigned 16-bit number.
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF), flags, capabilities};
}

std::uint32_t AutoOrManual(bool automatic) { return automatic ? kFlagAuto : kFlagManual; }

}  // namespace

// The value is stored before the effect is set off, because the effect calls carry no value of
// their own. Only rows marked refusesOutOfRange reject a bad value here; for the others it goes on
// to the setter. The three cases that store through row->field ignore the flags.
NTSTATUS CameraControls::Set(std::uint32_t internalId, std::int32_t value, std::uint32_t flags) {
  const ControlRow* row = FindControl(internalId);
  if (!row) return STATUS_NOT_SUPPORTED;
  if (row->refusesOutOfRange && !InRange(value, row->range)) return STATUS_INVALID_PARAMETER;
  switch (row->apply) {
    case ControlApply::ColourMatrix:
      state_.*row->field = value;
      effects_.ProgramColorMatrix();
      return STATUS_SUCCESS;
    case ControlApply::GammaUpload:
      state_.*row->field = value;
      effects_.ForceGammaUpload();
      return STATUS_SUCCESS;
    case ControlApply::EdgeEnhancement:
      state_.*row->field = value;
      effects_.ProgramSharpness();
      return STATUS_SUCCESS;
    case ControlApply::WhiteBalance: return SetWhiteBalance(value, flags);
    case ControlApply::Exposure: return SetExposure(value, flags);
    case ControlApply::ImageQuality: return SetImageQuality(value, flags);
    case ControlApply::Zoom: return SetZoom(value, flags);
  }
  return STATUS_NOT_SUPPORTED;
}

ControlValue CameraControls::Report(const ControlRow& row) const {
  std::int32_t value = state_.*row.field;
  // Undoes the inversion made by SetImageQuality: a host value of 10 is stored as step 5 and
  // reported as 10 again. A step outside 0..15, which a host value such as 20 produces (step -5),
  // is reported as 0.
  if (row.apply == ControlApply::ImageQuality) value = value >= 0 && value <= 15 ? 15 - value : 0;
  if (!row.automatic) return Reported(value, kFlagManual, kFlagManual);
  return Reported(value, AutoOrManual(state_.*row.automatic), kFlagAuto | kFlagManual);
}

NTSTATUS CameraControls::SetWhiteBalance(std::int32_t kelvin, std::uint32_t flags) {
  state_.whiteBalance = kelvin;
  // Only the exact automatic flag selects automatic mode; any other combination of flags is taken
  // as manual. The offsets of the last manual setting stay in the state.
  if (flags == kFlagAuto) {
    state_.autoWhiteBalance = true;
    return STATUS_SUCCESS;
  }
  // 6500 K is the neutral point. 5200 K gives 1300 / 500 = 2, so red +20 and blue -20, while 6100
  // K is less than one 500 K step away and leaves both at 0.
  state_.autoWhiteBalance = false;
  // Each division truncates toward zero before the multiplication.
  state_.wbOffsetRed = (6500 - kelvin) / 500 * 10;
  state_.wbOffsetGreen = 0;
  state_.wbOffsetBlue = (kelvin - 6500) / 500 * 10;
  effects_.ProgramWhiteBalanceGains();
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::SetExposure(std::int32_t value, std::uint32_t flags) {
  state_.reportedExposure = value;
  // An automatic request stores its value as the default, both in the settings under this sensor's
  // code and in the state shared by all cameras. It leaves exposureStep alone, so the rerun below
  // uses the last manual step.
  if (flags == kFlagAuto) {
    state_.autoExposure = true;
    settings_.WriteDword(SettingsKey::DefaultSetting, facts_.sensorCode, value::Exposure,
                         static_cast<std::uint32_t>(value));
    driver_.defaults.exposure = value;
  } else {
    state_.autoExposure = false;
    state_.exposureStep = value;
  }
  effects_.RerunExposure(state_.exposureStep);
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::SetImageQuality(std::int32_t value, std::uint32_t flags) {
  // Any value is taken; 0..15 is what hosts send.
  state_.qualityStep = 15 - value;
  state_.autoQuality = flags == kFlagAuto;
  // The step runs against the host's scale: the best host value, 15, becomes step 0, which the
  // chip call raises to 1 in manual mode.
  chip_.SetHWAutoQuality(state_.autoQuality, state_.qualityTarget, state_.qualityStep);
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::SetZoom(std::int32_t value, std::uint32_t flags) {
  const std::int32_t factor = std::clamp(value, 0, 100);
  {
    // The frame path copies these fields under the same lock, so flag, factor and margins must
    // change within one hold. A request for 150 is clamped to 100; repeating it updates the flag
    // and returns early, with no margins or settings written.
    kernel::SpinLockGuard hold(state_.pictureLock);
    state_.autoZoom = flags == kFlagAuto;  // changes even when the factor does not
    if (factor == state_.zoom) return STATUS_SUCCESS;
    state_.zoom = factor;
    usbcamera::SetZoomMargins(state_, factor);
  }
  // Written after the spin lock is released, so that a frame waiting for its copy is not held up
  // by the settings store.
  settings_.WriteDecimal(SettingsKey::CurrentSetting, 0, value::ZoomOffset_X, state_.panX);
  settings_.WriteDecimal(SettingsKey::CurrentSetting, 0, value::ZoomOffset_Y, state_.panY);
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::SetCameraControl(std::uint32_t id, std::int32_t value, std::uint32_t flags) {
  if (const ControlRow* row = FindCameraControlItem(id)) return Set(row->id, value, flags);
  switch (id) {
    case kCamWriteRegister: {
      // Register and byte are packed into one value: 0x00120034 writes 0x12 to register 0x0034.
      // The top eight bits are ignored.
      const auto bits = static_cast<std::uint32_t>(value);
      return chip_.WriteRegister(static_cast<std::uint16_t>(bits & 0xFFFF),
                                 static_cast<std::uint8_t>((bits >> 16) & 0xFF));
    }
    case kCamCmdChannel: return commands_.Command(flags, value);
    case kCamGammaTables: return GammaTables(flags);
    // The gamma curve request carries an address in the caller's memory: not served.
    case kCamGammaCurve:
    default:
      return STATUS_NOT_SUPPORTED;
  }
}

NTSTATUS CameraControls::GammaTables(std::uint32_t flags) {
  switch (flags) {
    // The read into and the load from a buffer carry an address in the caller's memory: not
    // served.
    case kGammaTablesRead:
    case kGammaTablesLoad:
      return STATUS_NOT_SUPPORTED;
    case kGammaTablesRestore:
      return chip_.SetDefaultGamma();
    default:
      return STATUS_SUCCESS;  // no effect
  }
}

NTSTATUS CameraControls::GetCameraControl(std::uint32_t id, ControlValue& out) {
  if (const ControlRow* row = FindCameraControlItem(id)) {
    if (!row->cameraControlGet) return STATUS_NOT_SUPPORTED;  // read through the proc-amp set
    out = Report(*row);
    return STATUS_SUCCESS;
  }
  switch (id) {
    case kCamReadRegister: {
      std::uint8_t byte = 0;
      // The register to read was chosen beforehand in selectedRegister. This read skips the pause
      // that ReadRegister makes, and a failure leaves out unchanged.
      const NTSTATUS status = chip_.ReadRegister2(state_.selectedRegister, byte);
      if (!NT_SUCCESS(status)) return status;
      out = Reported(byte, kFlagManual, kFlagManual);
      return STATUS_SUCCESS;
    }
    case kCamQuerySensor:
      out = Reported(facts_.sensorCode, kFlagManual, kFlagManual);
      return STATUS_SUCCESS;
    case kCamFrameCount:
      // The count is 0 while no counter function is set, and it wraps at 16 bits: after 65537
      // frames it reads 1.
      out = Reported(static_cast<std::int32_t>((facts_.frameCount ? facts_.frameCount() : 0u) & 0xFFFF), kFlagManual, kFlagManual);
      return STATUS_SUCCESS;
    case kCamQueryAudio:
      out = Reported(facts_.microphone ? 1 : 0, kFlagManual, kFlagManual);
      return STATUS_SUCCESS;
    default:
      return STATUS_NOT_SUPPORTED;
  }
}

NTSTATUS CameraControls::SetProcAmp(std::uint32_t item, std::int32_t value, std::uint32_t flags) {
  const ControlRow* row = FindProcAmpItem(item);
  return row ? Set(row->id, value, flags) : STATUS_NOT_SUPPORTED;
}

NTSTATUS CameraControls::GetProcAmp(std::uint32_t item, ControlValue& out) {
  const ControlRow* row = FindProcAmpItem(item);
  if (!row) return STATUS_NOT_SUPPORTED;
  out = Report(*row);
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::GetCustom(std::uint32_t id, ControlValue& out) {
  if (id != 0) return STATUS_NOT_SUPPORTED;
  std::uint16_t word = 0;
  const NTSTATUS status = chip_.CustomRead(word);
  if (!NT_SUCCESS(status)) return status;
  // The word travels in the flags field; value and capabilities stay 0.
  out = {0, word, 0};
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::SetCompression(std::uint32_t item, std::int32_t value) {
  // Works on the stored quality alone; nothing is sent to the chip from here.
  return usbcamera::SetCompressionItem(state_.compressionQuality, item, value);
}

NTSTATUS CameraControls::GetCompression(std::uint32_t item, std::int32_t& value) {
  return usbcamera::GetCompressionItem(state_.compressionQuality, item, value);
}

}  // namespace zentrax
