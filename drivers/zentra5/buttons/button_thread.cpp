/*
 * Turns the chip's motion bit and button bits into control changes. Run calls Poll after each 100
 * ms pause while a stream captures and idles in 300 ms pauses otherwise. Press counts live across
 * polls, so a snapshot or zoom step is the result of several calls.
 */
#include "drivers/zentra5/buttons/button_thread.h"

namespace zentra5 {

using namespace kernel;

namespace {

constexpr Duration kPollInterval = Milliseconds(100);
constexpr Duration kWhileStopped = Milliseconds(300);
constexpr Duration kBetweenReads = Milliseconds(100);
constexpr Duration kAfterSnapshotPress = Milliseconds(100);
constexpr std::uint8_t kMotionRegister = 0, kMotionBit = 0x08;
constexpr std::uint8_t kButtonRegister = 1;
constexpr std::uint8_t kSnapshotButton = 0x80, kZoomButton = 0x40;  // 0 while pressed
constexpr int kPressesForSnapshot = 3;

}  // namespace

void ButtonPoller::Poll() {
  std::uint8_t motion = 0;
  if (NT_SUCCESS(camera_.ReadChipRegister(kMotionRegister, motion))) {
    WaitGuard hold(controls_.Lock());
    // The chip is programmed only on a mismatch, so a poll that finds the bit as set sends no
    // write.
    if (((motion & kMotionBit) != 0) != controls_.State().motionDetection) controls_.ProgramMotionDetection();
  }
  pause_(kBetweenReads);
  std::uint8_t buttons = 0;
  // An unread port counts as no button pressed.
  if (!NT_SUCCESS(camera_.ReadChipRegister(kButtonRegister, buttons))) return;

  if ((buttons & kSnapshotButton) == 0) {
    ++snapshotPresses_;
    pause_(kAfterSnapshotPress);
  } else if (snapshotPresses_ >= kPressesForSnapshot) {
    // The snapshot waits for the release. A release below three presses keeps the count, so three
    // short presses add up to one snapshot.
    settings_.WriteDword(Key::Capture, value::SnapShotStatus, 1);
    controls_.State().snapshotRequested = true;
    snapshotPresses_ = 0;
  }

  if (!goodFrame_() || (buttons & kZoomButton) != 0) return;
  using usbcamera::ZoomButtonPresses;
  if (zoomPresses_.Pressed() == ZoomButtonPresses::Press::Counted) {
    pause_(ZoomButtonPresses::kAfterPress);
    return;
  }
  ZoomStep();
  pause_(ZoomButtonPresses::kAfterStep);
}

void ButtonPoller::ZoomStep() {
  WaitGuard hold(controls_.Lock());
  ControlState& s = controls_.State();
  if (s.PictureCopy().faceTracking != 0) controls_.Command(kCamCmdFaceTracking, 0);
  // The picture keeps the zoom at three times the factor.
  const usbcamera::ZoomButtonStep next = usbcamera::NextZoomButtonStep(s.PictureCopy().zoom / 3);
  picture_.SetZoomIndicator(next.indicator);
  // Set takes the plain factor: a picture zoom of 90 reads as factor 30, and the next step, 60, is
  // kept as 180.
  controls_.Set(kCtlZoom, next.zoom, kFlagManual);
  settings_.WriteDword(Key::CurrentSetting, value::AutoZoom, 0);
  // The factor, as the save keeps it.
  settings_.WriteDword(Key::CurrentSetting, value::Zoom, static_cast<std::uint32_t>(next.zoom));
}

void ButtonThread::Run() {
  while (thread_.Pause(kPollInterval)) {
    bool running = true;
    while (running && stopped_()) running = thread_.Pause(kWhileStopped);
    // A pause that answers false means the thread was told to end, so no further poll may run.
    if (!running) return;
    poller_.Poll();
  }
}

}  // namespace zentra5
