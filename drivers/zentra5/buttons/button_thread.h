#pragma once
// The Zentra5 camera's button and motion thread (USBCAMD_PollingSnapShot): it polls the chip's
// motion-detection bit and its two buttons, turns a held snapshot press into a snapshot request
// and a held zoom press into the next step of the digital zoom with its indicator.
#include <atomic>
#include <cstdint>
#include <functional>

#include "drivers/usbcamera/device/polling_thread.h"
#include "drivers/zentra5/control/camera_controls.h"
#include "drivers/zentra5/control/settings_keys.h"
#include "drivers/zentra5/control/uvc_requests.h"
#include "kernel/clock.h"

namespace zentra5 {

// One poll of the motion bit and the buttons, with the waits it makes between them.
class ButtonPoller {
 public:
  using Pause = std::function<void(kernel::Duration)>;
  // `goodFrame` answers whether a frame of the stream has decoded; `pause` makes the poll's
  // waits.
  ButtonPoller(UvcRequests& camera, CameraControls& controls, Settings& settings, PictureRequests& picture,
               std::function<bool()> goodFrame, Pause pause)
      : camera_(camera), controls_(controls), settings_(settings), picture_(picture),
        goodFrame_(std::move(goodFrame)), pause_(std::move(pause)) {}

  // Steps 3 to 7 of the loop: the motion bit, then the buttons.
  void Poll();

  std::int8_t SnapshotPresses() const { return snapshotPresses_.load(); }
  std::int16_t ZoomPresses() const { return zoomPresses_.Count(); }
  void ClearPresses() { snapshotPresses_ = 0, zoomPresses_.Clear(); }

 private:
  void ZoomStep();

  UvcRequests& camera_;
  CameraControls& controls_;
  Settings& settings_;
  PictureRequests& picture_;
  std::function<bool()> goodFrame_;
  Pause pause_;
  std::atomic<std::int8_t> snapshotPresses_{0};
  usbcamera::ZoomButtonPresses zoomPresses_;
};

class ButtonThread {
 public:
  // `stopped` answers whether no stream is capturing (the stopped flag).
  ButtonThread(UvcRequests& camera, CameraControls& controls, Settings& settings, PictureRequests& picture,
               std::function<bool()> goodFrame, std::function<bool()> stopped)
      : poller_(camera, controls, settings, picture, std::move(goodFrame),
                [this](kernel::Duration d) { thread_.Pause(d); }),
        stopped_(std::move(stopped)) {}

  // Device start: the thread runs at priority 16 until Stop. One that runs already is left.
  kernel::NTSTATUS Start() { return thread_.Start(); }
  // Removal: tells the thread to end and waits for it; a pause in progress is cut short.
  void Stop() { thread_.Stop(); }
  bool Running() const { return thread_.Running(); }
  ButtonPoller& Poller() { return poller_; }

 private:
  void Run();

  ButtonPoller poller_;
  std::function<bool()> stopped_;
  // Last, so that it ends before the members its loop uses go.
  usbcamera::PollingThread thread_{[this] { Run(); }};
};

}  // namespace zentra5
