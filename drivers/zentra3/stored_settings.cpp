/*
 * Moves the camera's settings between the registry and the live control state. Reading collects
 * switches and status values from CurrentSetting, the snapshot height from Capture and the
 * sensor's tuning and default values from its DefaultSetting key, then hands the picture controls
 * over in a single call. Saving goes the other way into one chosen key, converting where state and
 * registry differ in form, as with flicker. Both work on the same shared ControlState, which is
 * why they need the controls' lock.
 */
#include "drivers/zentra3/stored_settings.h"

#include <algorithm>

#include "drivers/usbcamera/device/picture_controls.h"
#include "drivers/zentra3/control_table.h"

namespace zentrax {

using namespace kernel;

namespace {

constexpr std::uint8_t kAudioSpeedCodes[5] = {0x00, 0x01, 0x11, 0x21, 0x31};
// The white-balance offsets are kept around this middle.
constexpr std::int32_t kWhiteBalanceOffsetMiddle = 63;

// Light flicker as the Frequency value keeps it: 0 50 Hz, 2 off, anything else 60 Hz.
std::int32_t FlickerOfStored(std::uint32_t stored) { return stored == 2 ? 0 : stored == 0 ? 50 : 60; }
// Reverses FlickerOfStored for the three rates it yields: 50 to 0, 60 to 1, 0 to 2. A stored 7
// therefore reads as 60 Hz and is saved back as 1.
std::uint32_t StoredOfFlicker(std::int32_t hz) { return hz == 60 ? 1 : hz == 50 ? 0 : 2; }

}  // namespace

// The clamp keeps the index inside the five-entry table, so a speed of 9 reads entry 4.
std::uint8_t AudioSpeedCode(std::uint32_t speed) { return kAudioSpeedCodes[std::min<std::uint32_t>(speed, 4)]; }

void ReadStoredSettings(SettingsStore& settings, CameraControls& controls, ControlDefaults& defaults) {
  ControlState& s = controls.State();
  const int code = controls.Facts().sensorCode;
  auto current = [&](std::u16string_view name) { return settings.DwordOrZero(SettingsKey::CurrentSetting, 0, name); };
  // A sensor code without a DefaultSetting key makes each of these reads 0, since ReadDword
  // answers nullopt for an empty path.
  auto sensor = [&](std::u16string_view name) { return settings.DwordOrZero(SettingsKey::DefaultSetting, code, name); };
  auto offset = [&](std::u16string_view name) {
    return ParseStoredOffset(settings.ReadString(SettingsKey::CurrentSetting, 0, name).value_or(std::u16string(kDefaultZoomOffset)));
  };

  // The driver itself writes single values into CurrentSetting (pan offsets, face tracking, the
  // zoom button's zoom), so an automatic flag missing from it stays as it is.
  auto automatic = [&](std::u16string_view name, bool now) {
    const auto stored = settings.ReadDword(SettingsKey::CurrentSetting, 0, name);
    // Only a stored 1 switches the flag on; 0, 2 or anything higher switches it off.
    return stored ? *stored == 1 : now;
  };
  // Kept in a local, like the flips, effect, frame and tracking below, until
  // TakeStoredPictureControls gets them together.
  const bool autoZoom = automatic(value::AutoZoom, s.autoZoom);
  s.autoWhiteBalance = automatic(value::AutoWhiteBalance, s.autoWhiteBalance);
  s.autoExposure = automatic(value::AutoExposure, s.autoExposure);
  s.autoQuality = automatic(value::AutoImageQuality, s.autoQuality);
  s.backlight = current(value::BacklightComp) != 0;
  const bool flipH = current(value::FlipImageH) != 0, flipV = current(value::FlipImageV) != 0;
  const std::uint32_t effect = current(value::EffectFilterIndex), frame = current(value::FrameFilterIndex);
  s.monochrome = current(value::Monochrome) > 0;
  s.flickerHz = FlickerOfStored(current(value::Frequency));
  // The clamp works on the unsigned value before the cast, so 0xFFFFFFFF becomes 2 rather than -1.
  s.led = static_cast<std::int32_t>(std::min<std::uint32_t>(current(value::LedLightStatus), 2));
  const std::uint32_t tracking = current(value::FaceTracking);
  s.snapshotHeight = static_cast<std::int32_t>(std::min<std::uint32_t>(settings.DwordOrZero(SettingsKey::Capture, 0, value::SnapShotSize), 0xFFFF));

  s.awbFactor[0] = sensor(value::AWBFactor0);
  s.awbFactor[1] = sensor(value::AWBFactor1);
  s.awbFactor[2] = sensor(value::AWBFactor2);
  // Kept as unsigned numbers around the middle; any DWORD gives an offset in 32 bits.
  s.wbOffsetRed = static_cast<std::int32_t>(std::min<std::uint32_t>(sensor(value::AWB_R), 0xFFFF)) - kWhiteBalanceOffsetMiddle;
  s.wbOffsetGreen = 0;
  // For red and blue alike a stored 63 means no shift, a missing value gives -63 and the cap
  // allows at most 65535 - 63 = 65472.
  s.wbOffsetBlue = static_cast<std::int32_t>(std::min<std::uint32_t>(sensor(value::AWB_B), 0xFFFF)) - kWhiteBalanceOffsetMiddle;
  s.aeThreshold = sensor(value::AEThreshold);
  s.lowLightGain = sensor(value::LowLightGain);
  s.gainCompensation = sensor(value::GainCompensation);

  // Each row names its registry value and points to the ControlDefaults member it fills, so a
  // control added to kControls is loaded here without further code.
  for (const ControlRow& row : kControls) {
    defaults.*row.defaultValue = static_cast<std::int32_t>(sensor(row.defaultName));
  }

  usbcamera::TakeStoredPictureControls(
      s, {autoZoom, flipH, flipV, usbcamera::IndexOrNone(effect, kLastEffect),
          usbcamera::IndexOrNone(frame, kLastPhotoFrame), tracking == 1 ? 1 : 0,
          offset(value::ZoomOffset_X), offset(value::ZoomOffset_Y)});
}

NTSTATUS SaveControls(SettingsStore& settings, CameraControls& controls, SaveTarget target, bool applied) {
  const SettingsKey key = target == SaveTarget::CurrentSetting ? SettingsKey::CurrentSetting : SettingsKey::DefaultSetting;
  const int code = target == SaveTarget::CurrentSetting ? 0 : controls.Facts().sensorCode;
  const ControlState& s = controls.State();
  NTSTATUS status = STATUS_SUCCESS;
  // The ApplyRegistryValues mark goes in first, and the control values follow only if that write
  // succeeds. With `applied` false the control values already in the key stay untouched.
  if (applied && NT_SUCCESS(settings.WriteDword(key, code, value::ApplyRegistryValues, 1))) {
    for (const ControlRow& row : kControls) {
      status = settings.WriteDword(key, code, row.storedName, static_cast<std::uint32_t>(controls.StoredValue(row)));
    }
  }
  // One copy serves all six picture rows below, so they belong to the same moment.
  const PictureControls picture = controls.State().PictureCopy();
  auto flag = [](bool on) { return on ? 1u : 0u; };
  const std::pair<std::u16string_view, std::uint32_t> status_values[] = {
      {value::Frequency, StoredOfFlicker(s.flickerHz)},
      {value::LedLightStatus, static_cast<std::uint32_t>(s.led)},
      {value::FrameFilterIndex, static_cast<std::uint32_t>(picture.photoFrame)},
      {value::EffectFilterIndex, static_cast<std::uint32_t>(picture.effect)},
      {value::Exposure, static_cast<std::uint32_t>(s.exposureStep)},
      {value::FlipImageH, flag(picture.flipH)},
      {value::FlipImageV, flag(picture.flipV)},
      {value::BackLightComp, flag(s.backlight)},
      {value::Monochrome, flag(s.monochrome)},
      {value::AutoImageQuality, flag(s.autoQuality)},
      {value::AutoWhiteBalance, flag(s.autoWhiteBalance)},
      {value::AutoExposure, flag(s.autoExposure)},
      {value::AutoZoom, flag(picture.autoZoom)},
      {value::FaceTracking, static_cast<std::uint32_t>(picture.faceTracking)},
  };
  for (const auto& [name, v] : status_values) settings.WriteDword(key, code, name, v);
  return status;
}

}  // namespace zentrax
