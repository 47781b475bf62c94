#include "drivers/zentra5/buttons/button_thread.h"

namespace zentra5 {

using namespace kernel;

namespace {

constexpr int kButtonThreadPriority = 16;
constexpr Duration kPollInterval = Milliseconds(100);
constexpr Duration kWhileStopped = Milliseconds(300);
constexpr Duration kBetweenReads = Milliseconds(100);
constexpr Duration kAfterSnapshotPress = Milliseconds(100);
constexpr Duration kAfterZoomPress = Milliseconds(80);
constexpr Duration kAfterZoomStep = Milliseconds(100);
constexpr std::uint8_t kMotionRegister = 0, kMotionBit = 0x08;
constexpr std::uint8_t kButtonRegister = 1;
constexpr std::uint8_t kSnapshotButton = 0x80, kZoomButton = 0x40;  // 0 while pressed
constexpr int kPressesForSnapshot = 3;
constexpr int kPressesBeforeZoomStep = 3;

}  // namespace

void ButtonPoller::Poll() {
  std::uint8_t motion = 0;
  if (NT_SUCCESS(camera_.ReadChipRegister(kMotionRegister, motion))) {
    WaitGuard hold(controls_.Lock());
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
    settings_.WriteDword(Key::Capture, value::SnapShotStatus, 1);
    controls_.State().snapshotRequested = true;
    snapshotPresses_ = 0;
  }

  if (!goodFrame_() || (buttons & kZoomButton) != 0) return;
  if (zoomPresses_ < kPressesBeforeZoomStep) {
    ++zoomPresses_;
    pause_(kAfterZoomPress);
    return;
  }
  zoomPresses_ = 0;
  ZoomStep();
  pause_(kAfterZoomStep);
}

void ButtonPoller::ZoomStep() {
  WaitGuard hold(controls_.Lock());
  ControlState& s = controls_.State();
  if (s.PictureCopy().faceTracking != 0) controls_.Command(kCamCmdFaceTracking, 0);
  // The zoom factor and indicator step that follow: 0, 30, 60, 90 and back to 0; a factor
  // between 70 and 89 goes to 97 first.
  const std::int32_t z = s.PictureCopy().zoom / 3;
  const std::int32_t next = z >= 90 ? 0 : z >= 70 ? 97 : z + 30;
  const int step = z >= 90 ? 0 : z >= 70 ? 3 : (z + 30) / 30;
  picture_.SetZoomIndicator(step);
  controls_.Set(kCtlZoom, next, kFlagManual);
  settings_.WriteDword(Key::CurrentSetting, value::AutoZoom, 0);
  // The factor, as the save keeps it.
  settings_.WriteDword(Key::CurrentSetting, value::Zoom, static_cast<std::uint32_t>(next));
}

NTSTATUS ButtonThread::Start() {
  if (thread_.Started()) return STATUS_SUCCESS;
  run_ = true;
  stop_.Reset();
  ended_.Reset();
  const NTSTATUS status = thread_.Start([this] {
    Run();
    ended_.Set();
  });
  if (!NT_SUCCESS(status)) run_ = false;
  return status;
}

void ButtonThread::Stop() {
  if (!thread_.Started()) return;
  run_ = false;
  stop_.Set();
  thread_.WaitForEnd();
}

bool ButtonThread::Pause(Duration how_long) {
  stop_.Wait(how_long);
  return run_.load();
}

void ButtonThread::Run() {
  SystemThread::SetCurrentPriority(kButtonThreadPriority);
  while (run_) {
    if (!Pause(kPollInterval)) return;
    bool running = true;
    while (running && stopped_()) running = Pause(kWhileStopped);
    if (!running) return;
    poller_.Poll();
  }
}

}  // namespace zentra5
