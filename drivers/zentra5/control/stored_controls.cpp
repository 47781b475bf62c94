// The camera's stored settings: the load from the family's keys, the stored controls applied
// through the setter, and the save back.
#include <algorithm>

#include "drivers/usbcamera/device/picture_controls.h"
#include "drivers/usbcamera/device/stored_settings.h"
#include "drivers/zentra5/control/camera_controls.h"

namespace zentra5 {

using namespace kernel;

namespace {

// The eight stored controls, in the order they are applied and saved.
struct StoredControl {
  std::u16string_view name;
  std::uint32_t id;
  std::int32_t Defaults::*defaultValue;
  std::int32_t ControlState::*field;
};
constexpr StoredControl kStoredControls[] = {
    {value::Contrast, kCtlContrast, &Defaults::contrast, &ControlState::contrast},
    {value::Brightness, kCtlBrightness, &Defaults::brightness, &ControlState::brightness},
    {value::Gamma, kCtlGamma, &Defaults::gamma, &ControlState::gamma},
    {value::Hue, kCtlHue, &Defaults::hue, &ControlState::hue},
    {value::Saturation, kCtlSaturation, &Defaults::saturation, &ControlState::saturation},
    {value::Sharpness, kCtlSharpness, &Defaults::sharpness, &ControlState::sharpness},
    {value::Exposure, kCtlExposure, &Defaults::exposure, &ControlState::exposureIndex},
    {value::Zoom, kCtlZoom, &Defaults::zoom, &ControlState::zoom},
};
constexpr std::int32_t kLargestStoredControl = 99;

// The power line as Frequency keeps it (0 50 Hz, 1 60 Hz, 2 off) and in the class's coding
// (0 off, 1 50 Hz, 2 60 Hz). A stored value of no setting counts as 60 Hz.
std::int32_t PowerLineOfStored(std::uint32_t stored) { return stored == 2 ? 0 : stored == 0 ? 1 : 2; }
std::uint32_t StoredOfPowerLine(std::int32_t line) { return line == 0 ? 2 : static_cast<std::uint32_t>(line - 1); }

}  // namespace

void CameraControls::LoadSettings() {
  ControlState& s = state_;
  auto current = [&](std::u16string_view name) { return settings_.DwordOr(Key::CurrentSetting, name, 0); };
  auto offset = [&](std::u16string_view name) {
    return usbcamera::ParseStoredOffset(settings_.ReadString(Key::CurrentSetting, name).value_or(std::u16string(kDefaultZoomOffset)));
  };
  s.autoExposureMode = settings_.DwordOr(Key::CurrentSetting, value::AutoExposure, 1) == 1 ? kExposureAperturePriority
                                                                                           : kExposureManual;
  s.backlight = static_cast<std::int32_t>(std::min<std::uint32_t>(current(value::BacklightComp), 0xFFFF));
  s.monochrome = current(value::Monochrome) > 0;
  s.motionDetection = current(value::MotionDetect) > 0;
  s.powerLine = PowerLineOfStored(current(value::Frequency));
  s.led = static_cast<std::int32_t>(std::min<std::uint32_t>(current(value::LedLightStatus), 2));
  s.snapshotHeight =
      static_cast<std::int32_t>(std::min<std::uint32_t>(settings_.DwordOr(Key::Capture, value::SnapShotSize, 0), 0xFFFF));
  for (const StoredControl& control : kStoredControls) {
    const std::int32_t fallback = Defaults{}.*control.defaultValue;
    const std::uint32_t stored = settings_.DwordOr(Key::DefaultSetting, control.name, static_cast<std::uint32_t>(fallback));
    driver_.defaults.*control.defaultValue = static_cast<std::int32_t>(std::min<std::uint32_t>(stored, 0xFFFF));
  }

  const bool autoZoom = current(value::AutoZoom) == 1;
  const bool flipH = current(value::FlipImageH) != 0, flipV = current(value::FlipImageV) != 0;
  const std::uint32_t effect = current(value::EffectFilterIndex), frame = current(value::FrameFilterIndex);
  const std::uint32_t tracking = current(value::FaceTracking);
  usbcamera::TakeStoredPictureControls(
      s, {autoZoom, flipH, flipV, usbcamera::IndexOrNone(effect, kLastEffect),
          usbcamera::IndexOrNone(frame, kLastPhotoFrame), tracking == 1 ? 1 : 0,
          offset(value::ZoomOffset_X), offset(value::ZoomOffset_Y)});
}

NTSTATUS CameraControls::ApplyStoredControls(bool addressable) {
  ProgramLed(state_.led);
  if (addressable) {
    ProgramSharpness(state_.sharpness);
    camera_.SetCurNumber(kProcessingUnit, kPowerLineFrequency, state_.powerLine);
    camera_.SetCurNumber(kProcessingUnit, kBacklightCompensation, state_.backlight);
  }
  if (!settings_.KeyExists(Key::CurrentSetting)) return STATUS_SUCCESS;  // tried again at the next start
  applied_ = true;
  for (const StoredControl& control : kStoredControls) {
    // The driver itself writes single values into the key (pan offsets, the exposure), so a
    // control missing from it keeps its value.
    const std::optional<std::uint32_t> stored = settings_.ReadDword(Key::CurrentSetting, control.name);
    if (!stored || !addressable) continue;
    const auto v = static_cast<std::int32_t>(std::min<std::uint32_t>(*stored, kLargestStoredControl));
    bool automatic = false;
    if (control.id == kCtlExposure) automatic = state_.autoExposureMode == kExposureAperturePriority;
    if (control.id == kCtlZoom) automatic = state_.autoZoom;
    // The hue goes to the camera like every other control, so that a get reports what the
    // camera uses.
    Set(control.id, v, automatic ? kFlagAuto : kFlagManual);
  }
  return STATUS_SUCCESS;
}

void CameraControls::Save(SaveTarget target) {
  const Key key = target == SaveTarget::CurrentSetting ? Key::CurrentSetting : Key::DefaultSetting;
  const ControlState& s = state_;
  if (applied_ && NT_SUCCESS(settings_.WriteDword(key, value::ApplyRegistryValues, 1))) {
    for (const StoredControl& control : kStoredControls) {
      // The zoom as its factor, which is what the setter takes back at the next apply.
      const std::int32_t v = control.id == kCtlZoom ? s.zoom / 3 : s.*control.field;
      settings_.WriteDword(key, control.name, static_cast<std::uint32_t>(v));
    }
  }
  const PictureControls picture = state_.PictureCopy();
  auto flag = [](bool on) { return on ? 1u : 0u; };
  const std::pair<std::u16string_view, std::uint32_t> statusValues[] = {
      {value::Frequency, StoredOfPowerLine(s.powerLine)},
      {value::LedLightStatus, static_cast<std::uint32_t>(s.led)},
      {value::FrameFilterIndex, static_cast<std::uint32_t>(picture.photoFrame)},
      {value::EffectFilterIndex, static_cast<std::uint32_t>(picture.effect)},
      {value::Exposure, static_cast<std::uint32_t>(s.exposureIndex)},
      {value::FlipImageH, flag(picture.flipH)},
      {value::FlipImageV, flag(picture.flipV)},
      {value::BackLightComp, static_cast<std::uint32_t>(s.backlight)},
      {value::Monochrome, flag(s.monochrome)},
      {value::MotionDetect, flag(s.motionDetection)},
      {value::AutoExposure, flag(s.autoExposureMode == kExposureAperturePriority)},
      {value::AutoZoom, flag(picture.autoZoom)},
      {value::FaceTracking, static_cast<std::uint32_t>(picture.faceTracking)},
  };
  for (const auto& [name, v] : statusValues) settings_.WriteDword(key, name, v);
}

}  // namespace zentra5
