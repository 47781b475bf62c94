/*
 * Turns the port's button bits into a snapshot request or a zoom step. Run pauses, calls Poll and
 * then takes the extra pause Poll answers, until the loop's own pause tells it to end. A snapshot
 * press wins over a zoom press seen in the same poll. A zoom step goes through the ordinary
 * camera-control setter, so buttons and host requests change the zoom by one path.
 */
#include "drivers/zentra3/button_thread.h"

#include "drivers/zentra3/chip/chip_registers.h"
#include "drivers/zentra3/control_contract.h"

namespace zentrax {

using namespace kernel;

namespace {

constexpr Duration kPollInterval = Milliseconds(200);
constexpr Duration kAfterSnapshot = Seconds(1);

}  // namespace

void ButtonThread::Run() {
  while (thread_.Pause(kPollInterval)) {
    const Duration after = Poll();
    // Comes on top of the loop's 200 ms, so a held snapshot button is polled again after about 1.2
    // s.
    if (after != Duration::zero()) thread_.Pause(after);
  }
}

Duration ButtonThread::Poll() {
  std::uint8_t port = 0xFF;
  // A read that fails (a camera gone) counts as no button pressed.
  if (!NT_SUCCESS(chip_.ReadRegister(chip::kPort, port))) return Duration::zero();
  // A button bit reads 0 while its button is pressed, hence the 0xFF start value.
  if ((port & chip::kPortSnapshotButton) == 0) {
    settings_.WriteDword(SettingsKey::Capture, 0, value::SnapShotStatus, 1);
    controls_.State().snapshotRequested = true;
    return kAfterSnapshot;
  }
  if (!goodFrame_() || (port & chip::kPortZoomButton) != 0) return Duration::zero();
  using usbcamera::ZoomButtonPresses;
  if (zoomPresses_.Pressed() == ZoomButtonPresses::Press::Counted) return ZoomButtonPresses::kAfterPress;
  ZoomStep();
  return ZoomButtonPresses::kAfterStep;
}

void ButtonThread::ZoomStep() {
  WaitGuard hold(controls_.Lock());
  ControlState& state = controls_.State();
  bool tracking = false;
  {
    // Must be released before SetCameraControl below, whose zoom setter takes the same spin lock.
    SpinLockGuard picture(state.pictureLock);
    tracking = state.faceTracking != 0;
    state.faceTracking = 0;
  }
  if (tracking) settings_.WriteDword(SettingsKey::CurrentSetting, 0, value::FaceTracking, 0);
  const usbcamera::ZoomButtonStep next = usbcamera::NextZoomButtonStep(state.zoom);
  effects_.SetZoomIndicator(next.indicator);
  controls_.SetCameraControl(kCamZoom, next.zoom, kFlagManual);
  settings_.WriteDword(SettingsKey::CurrentSetting, 0, value::AutoZoom, state.autoZoom ? 1 : 0);
  settings_.WriteDword(SettingsKey::CurrentSetting, 0, value::Zoom, static_cast<std::uint32_t>(state.zoom));
}

}  // namespace zentrax
