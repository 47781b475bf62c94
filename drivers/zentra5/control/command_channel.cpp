// The command channel of camera-control id 1291 (Flags: the sub-command, Value: its argument).
#include <algorithm>

#include "drivers/usbcamera/device/picture_controls.h"
#include "drivers/zentra5/control/camera_controls.h"

namespace zentra5 {

using namespace kernel;

namespace {

// The LED state and the motion bit share chip register 0, so each is written through its own mask:
// 0x03 for the LED, 0x08 for motion. A plain write of one would erase the other.
constexpr std::uint8_t kLedRegister = 0;
constexpr std::uint8_t kLedBits = 0x03;
constexpr std::uint8_t kMotionRegister = 0;
constexpr std::uint8_t kMotionBit = 0x08;
constexpr std::uint8_t kMonochromeRegister = 0xB9;
constexpr std::uint8_t kMonochromeBit = 0x04;
constexpr std::uint32_t kLargestSnapShotStatus = 20;

// Keeps the low 8 bits of an argument, so 256 counts as 0 and -1 as 255.
std::uint32_t LowByte(std::int32_t v) { return static_cast<std::uint32_t>(v) & 0xFF; }

}  // namespace

void CameraControls::ProgramLed(std::int32_t state) {
  camera_.UpdateChipRegister(kLedRegister, kLedBits, static_cast<std::uint8_t>(std::clamp(state, 0, 2)));
}

void CameraControls::ProgramMonochrome() {
  camera_.UpdateChipRegister(kMonochromeRegister, kMonochromeBit, state_.monochrome ? kMonochromeBit : 0);
  // The 300 ms pause follows the register write whether monochrome was switched on or off, and the
  // caller waits through it.
  camera_.PauseFor(Milliseconds(300));
}

void CameraControls::ProgramMotionDetection() {
  camera_.UpdateChipRegister(kMotionRegister, kMotionBit, state_.motionDetection ? kMotionBit : 0);
  settings_.WriteDword(Key::CurrentSetting, value::MotionDetect, state_.motionDetection ? 1 : 0);
  // A motion still already flagged is dropped even when detection stays on, so the frame road does
  // not take one that predates this call.
  state_.motionStill = false;
}

NTSTATUS CameraControls::Command(std::uint32_t subCommand, std::int32_t value) {
  ControlState& s = state_;
  switch (subCommand) {
    case kCamCmdTogglePower:
      driver_.powerToggle.Toggle(power_);
      break;
    case kCamCmdPowerLine:
      // Arguments 0, 1 and 2 mean 50 Hz, 60 Hz and off, and become 1, 2 and 0 in the class's
      // coding.
      s.powerLine = value == 2 ? 0 : value + 1;
      camera_.SetCurNumber(kProcessingUnit, kPowerLineFrequency, s.powerLine);
      break;
    case kCamCmdResetFileCounter:
      s.fileCounter = 0;
      break;
    case kCamCmdBacklight:
      s.backlight = value;
      camera_.SetCurNumber(kProcessingUnit, kBacklightCompensation, value);
      break;
    case kCamCmdMonochrome:
      s.monochrome = value > 0;
      ProgramMonochrome();
      break;
    case kCamCmdTakeSnapShot:
      TakeSnapshot(value);
      break;
    case kCamCmdEffect:
      {
        SpinLockGuard hold(s.pictureLock);
        s.effect = usbcamera::IndexOrNone(value, kLastEffect);
      }
      break;
    case kCamCmdPhotoFrame:
      {
        SpinLockGuard hold(s.pictureLock);
        s.photoFrame = usbcamera::IndexOrNone(value, kLastPhotoFrame);
      }
      // Loaded after the spin lock is released, so the completion thread's copy for a frame does
      // not wait for the load.
      picture_.LoadPhotoFrame(s.photoFrame);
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
    case kCamCmdFlipV: {
      // Only the low byte decides: 1 or 255 turns the flip on, 0 or 256 turns it off.
      SpinLockGuard hold(s.pictureLock);
      (subCommand == kCamCmdFlipH ? s.flipH : s.flipV) = LowByte(value) != 0;
      break;
    }
    case kCamCmdSaveSettings:
      if (LowByte(value) == kSaveToCurrentSetting) Save(SaveTarget::CurrentSetting);
      if (LowByte(value) == kSaveToDefaultSetting) Save(SaveTarget::DefaultSetting);
      break;
    case kCamCmdSetSnapShotStatus:
      // The low byte is taken before the cap: 300 becomes 44 and is stored as 20, while 256 is
      // stored as 0.
      settings_.WriteDword(Key::Capture, value::SnapShotStatus, std::min(LowByte(value), kLargestSnapShotStatus));
      break;
    case kCamCmdLed:
      s.led = std::clamp(value, 0, 2);
      ProgramLed(s.led);
      break;
    case kCamCmdFaceTracking:
      {
        SpinLockGuard hold(s.pictureLock);
        s.faceTracking = value <= 0 ? 0 : 1;
      }
      settings_.WriteDword(Key::CurrentSetting, value::FaceTracking, static_cast<std::uint32_t>(s.faceTracking));
      break;
    case kCamCmdVoiceConvert:
      settings_.WriteDword(Key::Capture, value::VoiceConvert, static_cast<std::uint32_t>(value));
      break;
    case kCamCmdImgEffDlgStatus:
      settings_.WriteDword(Key::Capture, value::ImgEffDlgStatus, LowByte(value));
      break;
    case kCamCmdMotionDetect:
      s.motionDetection = value > 0;
      ProgramMotionDetection();
      break;
    default:
      break;  // not served: no effect
  }
  // Results of the camera requests and registry writes above are not passed on; the state keeps
  // the new value even if one of them fails.
  return STATUS_SUCCESS;
}

void CameraControls::PanBy(std::int32_t step, bool horizontal) {
  // The setting receives the offset that results from the step, not the step itself, so a reload
  // can restore the position.
  const std::int32_t offset = usbcamera::PanPicture(state_, step, horizontal);
  settings_.WriteDecimal(Key::CurrentSetting, horizontal ? value::ZoomOffset_X : value::ZoomOffset_Y, offset);
}

void CameraControls::TakeSnapshot(std::int32_t height) {
  const std::uint32_t resolution = settings_.DwordOr(Key::Capture, value::Resolution, 0);
  if (!usbcamera::RequestSnapshot(state_, resolution, height, state_.outputWidth)) return;  // no stream running
  // The size stored is the height the request left in snapshotHeight, which need not be the
  // argument.
  settings_.WriteDword(Key::Capture, value::SnapShotSize, static_cast<std::uint32_t>(state_.snapshotHeight.load()));
  settings_.WriteDword(Key::Capture, value::SnapShotStatus, 1);
}

}  // namespace zentra5
