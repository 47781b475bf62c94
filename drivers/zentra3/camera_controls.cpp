#include "drivers/zentra3/camera_controls.h"

#include <algorithm>
#include <string>

namespace zentrax {

using namespace kernel;

namespace {

bool InRange(std::int32_t v, const ControlRange& r) { return v >= r.minimum && v <= r.maximum; }

ControlValue Reported(std::int32_t value, std::uint32_t flags, std::uint32_t capabilities) {
  // Every get reports the value as an unsigned 16-bit number.
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF), flags, capabilities};
}

std::uint32_t AutoOrManual(bool automatic) { return automatic ? kFlagAuto : kFlagManual; }

}  // namespace

NTSTATUS CameraControls::Set(std::uint32_t internalId, std::int32_t value, std::uint32_t flags) {
  switch (internalId) {
    case kCtlBrightness:
    case kCtlContrast:
    case kCtlHue:
    case kCtlSaturation: {
      if (!InRange(value, kRangeBrightness)) return STATUS_INVALID_PARAMETER;
      std::int32_t& stored = internalId == kCtlBrightness ? state_.brightness
                             : internalId == kCtlContrast ? state_.contrast
                             : internalId == kCtlHue      ? state_.hue
                                                          : state_.saturation;
      stored = value;
      effects_.ProgramColorMatrix();
      return STATUS_SUCCESS;
    }
    case kCtlGamma:
      if (!InRange(value, kRangeGamma)) return STATUS_INVALID_PARAMETER;
      state_.gamma = value;
      effects_.ForceGammaUpload();
      return STATUS_SUCCESS;
    case kCtlSharpness:
      if (!InRange(value, kRangeSharpness)) return STATUS_INVALID_PARAMETER;
      state_.sharpness = value;
      effects_.ProgramEdgeEnhancement();
      return STATUS_SUCCESS;
    case kCtlWhiteBalance:
      return SetWhiteBalance(value, flags);
    case kCtlExposure:
      return SetExposure(value, flags);
    case kCtlImageQuality:
      // Any value is taken; 0..15 is what hosts send.
      state_.qualityStep = 15 - value;
      state_.autoQuality = flags == kFlagAuto;
      effects_.ProgramHardwareQuality();
      return STATUS_SUCCESS;
    case kCtlZoom:
      return SetZoom(value, flags);
    default:
      return STATUS_NOT_SUPPORTED;
  }
}

NTSTATUS CameraControls::SetWhiteBalance(std::int32_t kelvin, std::uint32_t flags) {
  if (!InRange(kelvin, kRangeWhiteBalance)) return STATUS_INVALID_PARAMETER;
  state_.whiteBalance = kelvin;
  if (flags == kFlagAuto) {
    state_.autoWhiteBalance = true;
    return STATUS_SUCCESS;
  }
  state_.autoWhiteBalance = false;
  // Each division truncates toward zero before the multiplication.
  state_.wbOffsetRed = (6500 - kelvin) / 500 * 10;
  state_.wbOffsetGreen = 0;
  state_.wbOffsetBlue = (kelvin - 6500) / 500 * 10;
  effects_.ProgramWhiteBalanceGains();
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::SetExposure(std::int32_t value, std::uint32_t flags) {
  if (!InRange(value, kRangeExposure)) return STATUS_INVALID_PARAMETER;
  state_.reportedExposure = value;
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

NTSTATUS CameraControls::SetZoom(std::int32_t value, std::uint32_t flags) {
  const std::int32_t factor = std::clamp(value, 0, 100);
  state_.autoZoom = flags == kFlagAuto;  // changes even when the factor does not
  if (factor == state_.zoom) return STATUS_SUCCESS;
  state_.zoom = factor;
  state_.zoomMarginH = 3 * factor + 6;
  state_.zoomMarginV = 3 * factor;
  const std::int32_t h = state_.zoomMarginH / 2, v = state_.zoomMarginV / 2;
  state_.panX = std::clamp(state_.panX, -h, h);
  state_.panY = std::clamp(state_.panY, -v, v);
  effects_.ZoomWindowChanged();
  WriteZoomOffsets();
  return STATUS_SUCCESS;
}

void CameraControls::WriteZoomOffsets() {
  const std::string x = std::to_string(state_.panX), y = std::to_string(state_.panY);
  settings_.WriteString(SettingsKey::CurrentSetting, 0, value::ZoomOffset_X, std::u16string(x.begin(), x.end()));
  settings_.WriteString(SettingsKey::CurrentSetting, 0, value::ZoomOffset_Y, std::u16string(y.begin(), y.end()));
}

NTSTATUS CameraControls::SetCameraControl(std::uint32_t id, std::int32_t value, std::uint32_t flags) {
  switch (id) {
    case kCamZoom: return Set(kCtlZoom, value, flags);
    case kCamExposure: return Set(kCtlExposure, value, flags);
    case kCamHue: return Set(kCtlHue, value, flags);
    case kCamSaturation: return Set(kCtlSaturation, value, flags);
    case kCamSharpness: return Set(kCtlSharpness, value, flags);
    case kCamWhiteBalance: return Set(kCtlWhiteBalance, value, flags);
    case kCamImageQuality: return Set(kCtlImageQuality, value, flags);
    case kCamWriteRegister: {
      const auto bits = static_cast<std::uint32_t>(value);
      if ((bits & 0xFF00) != 0) return STATUS_INVALID_PARAMETER;  // chip registers are one byte
      return chip_.WriteRegister(static_cast<std::uint8_t>(bits & 0xFF),
                                 static_cast<std::uint8_t>((bits >> 16) & 0xFF));
    }
    case kCamCmdChannel: return Command(flags, value);
    // The gamma curve and gamma table requests carry an address in the caller's memory; they
    // are not served.
    case kCamGammaCurve:
    case kCamGammaTables:
    default:
      return STATUS_NOT_SUPPORTED;
  }
}

NTSTATUS CameraControls::GetCameraControl(std::uint32_t id, ControlValue& out) {
  switch (id) {
    case kCamZoom:
      out = Reported(state_.zoom, AutoOrManual(state_.autoZoom), 3);
      return STATUS_SUCCESS;
    case kCamExposure:
      out = Reported(state_.reportedExposure, AutoOrManual(state_.autoExposure), 3);
      return STATUS_SUCCESS;
    case kCamImageQuality: {
      const std::int32_t reported =
          state_.qualityStep >= 0 && state_.qualityStep <= 15 ? 15 - state_.qualityStep : 0;
      out = Reported(reported, AutoOrManual(state_.autoQuality), 3);
      return STATUS_SUCCESS;
    }
    case kCamReadRegister: {
      std::uint8_t byte = 0;
      const NTSTATUS status = chip_.ReadRegisterNow(state_.selectedRegister, byte);
      if (!NT_SUCCESS(status)) return status;
      out = Reported(byte, kFlagManual, kFlagManual);
      return STATUS_SUCCESS;
    }
    case kCamQuerySensor:
      out = Reported(facts_.sensorCode, kFlagManual, kFlagManual);
      return STATUS_SUCCESS;
    case kCamFrameCount:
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
  switch (item) {
    case kProcAmpBrightness: return Set(kCtlBrightness, value, flags);
    case kProcAmpContrast: return Set(kCtlContrast, value, flags);
    case kProcAmpHue: return Set(kCtlHue, value, flags);
    case kProcAmpSaturation: return Set(kCtlSaturation, value, flags);
    case kProcAmpSharpness: return Set(kCtlSharpness, value, flags);
    case kProcAmpGamma: return Set(kCtlGamma, value, flags);
    case kProcAmpWhiteBalance: return Set(kCtlWhiteBalance, value, flags);
    default: return STATUS_NOT_SUPPORTED;
  }
}

NTSTATUS CameraControls::GetProcAmp(std::uint32_t item, ControlValue& out) {
  std::int32_t stored = 0;
  switch (item) {
    case kProcAmpBrightness: stored = state_.brightness; break;
    case kProcAmpContrast: stored = state_.contrast; break;
    case kProcAmpHue: stored = state_.hue; break;
    case kProcAmpSaturation: stored = state_.saturation; break;
    case kProcAmpSharpness: stored = state_.sharpness; break;
    case kProcAmpGamma: stored = state_.gamma; break;
    case kProcAmpWhiteBalance:
      out = Reported(state_.whiteBalance, AutoOrManual(state_.autoWhiteBalance), 3);
      return STATUS_SUCCESS;
    default: return STATUS_NOT_SUPPORTED;
  }
  out = Reported(stored, kFlagManual, kFlagManual);
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::GetCustom(std::uint32_t id, ControlValue& out) {
  if (id != 0) return STATUS_NOT_SUPPORTED;
  std::uint16_t word = 0;
  const NTSTATUS status = chip_.CustomRead(word);
  if (!NT_SUCCESS(status)) return status;
  out = {0, word, 0};
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::SetCompression(std::uint32_t item, std::int32_t value) {
  if (item != kCompressionQuality) return STATUS_NOT_SUPPORTED;
  state_.compressionQuality = value;
  return STATUS_SUCCESS;
}

NTSTATUS CameraControls::GetCompression(std::uint32_t item, std::int32_t& value) {
  switch (item) {
    case kCompressionQuality: value = state_.compressionQuality; return STATUS_SUCCESS;
    case kCompressionKeyFrameRate: value = 15; return STATUS_SUCCESS;
    case kCompressionPFramesPerKeyFrame: value = 3; return STATUS_SUCCESS;
    default: return STATUS_NOT_SUPPORTED;
  }
}

}  // namespace zentrax
