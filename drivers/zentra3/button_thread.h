#pragma once
// The camera's snapshot and zoom buttons: a system thread that polls the chip's port every
// 200 ms, turns a snapshot press into a snapshot request and every fourth pressed poll of the
// zoom button into the next step of the digital zoom with its indicator.
#include <atomic>
#include <cstdint>
#include <functional>

#include "drivers/usbcamera/device/polling_thread.h"
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/control_effects.h"
#include "drivers/zentra3/settings_store.h"
#include "kernel/clock.h"

namespace zentrax {

class ButtonThread {
 public:
  // `goodFrame` answers whether a frame has decoded since the stream started.
  ButtonThread(ChipProtocol& chip, CameraControls& controls, SettingsStore& settings, ControlEffects& effects,
               std::function<bool()> goodFrame)
      : chip_(chip), controls_(controls), settings_(settings), effects_(effects), goodFrame_(std::move(goodFrame)) {}

  // Device start: the thread runs until Stop. A thread that runs already is left running.
  kernel::NTSTATUS Start() { return thread_.Start(); }
  // Uninitialise and surprise removal: tells the thread to end and waits for it. A pause in
  // progress is cut short; a port read in progress is finished first.
  void Stop() { thread_.Stop(); }
  bool Running() const { return thread_.Running(); }

  // Capture start: zoom presses counted before it do not carry over.
  void ClearZoomPresses() { zoomPresses_.Clear(); }
  std::int16_t ZoomPresses() const { return zoomPresses_.Count(); }

 private:
  void Run();
  // One poll of the port; answers the pause that follows it.
  kernel::Duration Poll();
  void ZoomStep();

  ChipProtocol& chip_;
  CameraControls& controls_;
  SettingsStore& settings_;
  ControlEffects& effects_;
  std::function<bool()> goodFrame_;
  usbcamera::ZoomButtonPresses zoomPresses_;
  // Last, so that it ends before the members its loop uses go.
  usbcamera::PollingThread thread_{[this] { Run(); }};
};

}  // namespace zentrax
