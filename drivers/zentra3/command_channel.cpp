/*
 * Carries out one sub-command at a time on the camera's control state, which it shares with the
 * rest of the driver by reference. A sub-command typically changes the state first, then calls the
 * effect that works from it, and writes to the settings store what has to outlast the session.
 * Fields that belong to the picture are changed under pictureLock, and the lock is released before
 * any effect or store call. Panning and snapshots are worked out by the usbcamera helpers, and
 * their results are stored here.
 */
#include "drivers/zentra3/command_channel.h"

#include <algorithm>

#include "drivers/usbcamera/device/picture_controls.h"
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/stored_settings.h"

namespace zentrax {

using namespace kernel;

namespace {

// The cast comes first, so a negative value has a defined low byte: -1 gives 255. Higher bits are
// dropped, so 256 counts as 0.
std::uint32_t LowByte(std::int32_t v) { return static_cast<std::uint32_t>(v) & 0xFF; }

// The microphone speed register's codes for speeds 0..4.

}  // namespace

// The status is success whatever the sub-command or value, so a caller cannot tell from it whether
// anything was done. Values out of range are limited or ignored, not refused.
NTSTATUS CommandChannel::Command(std::uint32_t subCommand, std::int32_t value) {
  ControlState& s = state_;
  switch (subCommand) {
    case kCamCmdUpdateColorMatrix:
      effects_.ProgramColorMatrix();
      break;
    case kCamCmdTogglePower:
      driver_.powerToggle.Toggle(power_);
      break;
    case kCamCmdPowerLine:
      // 0 selects 50 and 2 selects 0; every other value, negative ones included, selects 60.
      s.flickerHz = value == 0 ? 50 : value == 2 ? 0 : 60;
      break;
    case kCamCmdLowLightGain:
      s.lowLightGain = static_cast<std::uint32_t>(value);
      // The step stays the same; the exposure is run again because the gain beside it has changed,
      // so the gain must be set first.
      effects_.RerunExposure(s.exposureStep);
      settings_.WriteDword(SettingsKey::DefaultSetting, facts_.sensorCode, value::LowLightGain,
                           static_cast<std::uint32_t>(value));
      break;
    case kCamCmdAwbFactor0:
    case kCamCmdAwbFactor1:
    case kCamCmdAwbFactor2:
      // Relies on the three ids being consecutive: 12, 13 and 14 give the indexes 0, 1 and 2.
      s.awbFactor[subCommand - kCamCmdAwbFactor0] = static_cast<std::uint32_t>(value);
      break;
    case kCamCmdAeThreshold:
      s.aeThreshold = static_cast<std::uint32_t>(value);
      break;
    case kCamCmdFrameRate:
      // The value plays no part. The remembered timing has to be dropped before the exposure is
      // run again.
      effects_.ForgetSensorTiming();
      effects_.RerunExposure(s.exposureStep);
      break;
    case kCamCmdBacklight:
      s.backlight = value != 0;
      if (value != 0) {
        s.exposureStep += 3;
        effects_.RerunExposure(s.exposureStep);
      }
      break;
    case kCamCmdMonochrome:
      s.monochrome = value > 0;
      effects_.ProgramColorMatrix();
      break;
    case kCamCmdTakeSnapShot:
      TakeSnapshot(value);
      break;
    case kCamCmdGainCompensation:
      // The state holds the argument plus one, so 0 is kept as 1. The sum is unsigned, and -1
      // wraps round to 0.
      s.gainCompensation = static_cast<std::uint32_t>(value) + 1;
      effects_.RerunExposure(s.exposureStep);
      break;
    case kCamCmdEffect:
      {
        // The inner block ends the guard's life before the matrix is programmed, so the spin lock
        // is held only for the assignment.
        kernel::SpinLockGuard hold(s.pictureLock);
        s.effect = usbcamera::IndexOrNone(value, kLastEffect);
      }
      effects_.ProgramColorMatrix();
      break;
    case kCamCmdPhotoFrame:
      {
        kernel::SpinLockGuard hold(s.pictureLock);
        s.photoFrame = usbcamera::IndexOrNone(value, kLastPhotoFrame);
      }
      effects_.LoadPhotoFrame(s.photoFrame);
      break;
    case kCamCmdSelectRegister:
      s.selectedRegister = static_cast<std::uint8_t>(LowByte(value));
      break;
    case kCamCmdPanX:
      PanBy(value, true);
      break;
    case kCamCmdPanY:
      PanBy(value, false);
      break;
    case kCamCmdFlipH:
      {
        kernel::SpinLockGuard hold(s.pictureLock);
        s.flipH = LowByte(value) != 0;
      }
      effects_.ProgramSensorFlip();
      break;
    case kCamCmdFlipV:
      {
        kernel::SpinLockGuard hold(s.pictureLock);
        s.flipV = LowByte(value) != 0;
      }
      effects_.ProgramSensorFlip();
      break;
    case kCamCmdSaveSettings:
      // Only 2 and 3 in the low byte save anything; any other value is ignored.
      if (LowByte(value) == kSaveToCurrentSetting) effects_.SaveSettings(SaveTarget::CurrentSetting);
      if (LowByte(value) == kSaveToDefaultSetting) effects_.SaveSettings(SaveTarget::DefaultSetting);
      break;
    case kCamCmdAudioSpeed: {
      // The value carries two arguments: the speed in the low byte, at most 4, and the audio
      // switch in bits 16 to 23. For example, 0x00010007 stores speed 4 and DisableAudioFunc 1.
      const std::uint32_t speed = std::min<std::uint32_t>(LowByte(value), 4);
      chip_.WriteRegister(chip::kAudioSpeed, AudioSpeedCode(speed));
      settings_.WriteDword(SettingsKey::Capture, 0, value::AudioSpeed, speed);
      settings_.WriteDword(SettingsKey::Capture, 0, value::DisableAudioFunc,
                           (static_cast<std::uint32_t>(value) >> 16) & 0xFF);
      break;
    }
    case kCamCmdSetSnapShotStatus:
      settings_.WriteDword(SettingsKey::Capture, 0, value::SnapShotStatus,
                           std::min<std::uint32_t>(LowByte(value), 20));
      break;
    case kCamCmdLed:
      s.led = std::clamp(value, 0, 2);
      effects_.SetLedLight(s.led);
      break;
    case kCamCmdFaceTracking:
      {
        kernel::SpinLockGuard hold(s.pictureLock);
        s.faceTracking = std::clamp(value, 0, 1);
      }
      settings_.WriteDword(SettingsKey::CurrentSetting, 0, value::FaceTracking,
                           static_cast<std::uint32_t>(s.faceTracking));
      break;
    case kCamCmdVoiceConvert:
      settings_.WriteDword(SettingsKey::Capture, 0, value::VoiceConvert, static_cast<std::uint32_t>(value));
      break;
    case kCamCmdImgEffDlgStatus:
      settings_.WriteDword(SettingsKey::Capture, 0, value::ImgEffDlgStatus, LowByte(value));
      break;
    // Among those not served, 0, 3 and 4, which carry an address in the caller's memory for a
    // result: like every sub-command they succeed, here without effect.
    default:
      break;
  }
  return STATUS_SUCCESS;
}

void CommandChannel::PanBy(std::int32_t step, bool horizontal) {
  // PanPicture applies the step to the state and returns the resulting offset, so the store
  // receives the position and not the step.
  const std::int32_t offset = usbcamera::PanPicture(state_, step, horizontal);
  settings_.WriteDecimal(SettingsKey::CurrentSetting, 0, horizontal ? value::ZoomOffset_X : value::ZoomOffset_Y,
                         offset);
}

void CommandChannel::TakeSnapshot(std::int32_t height) {
  const std::uint32_t resolution = settings_.DwordOrZero(SettingsKey::Capture, 0, value::Resolution);
  // Without a running stream nothing is stored, so the earlier size and status stay as they were.
  if (!usbcamera::RequestSnapshot(state_, resolution, height, facts_.outputWidth)) return;  // no stream running
  // The height is read back from the state, since the request may settle on another one than the
  // caller's. It is written before the status, so a program that sees status 1 finds the size
  // already there.
  settings_.WriteDword(SettingsKey::Capture, 0, value::SnapShotSize, static_cast<std::uint32_t>(state_.snapshotHeight.load()));
  settings_.WriteDword(SettingsKey::Capture, 0, value::SnapShotStatus, 1);
}

}  // namespace zentrax
