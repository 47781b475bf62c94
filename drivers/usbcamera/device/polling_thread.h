#pragma once
// A camera's polling system thread (its buttons, motion detection): runs a loop at priority 16
// from device start until removal. The loop's pauses end early when the thread is told to stop,
// so removal never waits out a poll interval.
#include <atomic>
#include <cstdint>
#include <functional>

#include "kernel/clock.h"
#include "kernel/sync.h"
#include "kernel/thread.h"

namespace usbcamera {

class PollingThread {
 public:
  // `loop` runs once per Start; it returns when Pause answers false.
  explicit PollingThread(std::function<void()> loop) : loop_(std::move(loop)) {}
  // Ends the thread when it still runs.
  ~PollingThread() { Stop(); }
  PollingThread(const PollingThread&) = delete;
  PollingThread& operator=(const PollingThread&) = delete;

  // A thread that runs already is left running.
  kernel::NTSTATUS Start();
  // Tells the loop to end and waits for it: a pause in progress is cut short, a poll in
  // progress is finished first.
  void Stop();
  bool Running() const { return thread_.Started() && !ended_.IsSignaled(); }

  // Waits `how_long`, or less when told to end; answers whether the loop is to go on.
  bool Pause(kernel::Duration how_long);

 private:
  std::function<void()> loop_;
  kernel::SystemThread thread_;
  std::atomic<bool> run_{false};
  kernel::Event stop_{kernel::EventType::Notification};
  kernel::Event ended_{kernel::EventType::Notification};
};

// The zoom button's pressed polls: the fourth in a row steps the zoom. Releases keep the count;
// a capture start may clear it.
class ZoomButtonPresses {
 public:
  enum class Press { Counted, Step };
  // The pause a poll is followed by after a counted press and after a step.
  static constexpr kernel::Duration kAfterPress = kernel::Milliseconds(80);
  static constexpr kernel::Duration kAfterStep = kernel::Milliseconds(100);

  // A poll that found the button pressed.
  Press Pressed() {
    if (presses_.load() < kPressesBeforeStep) {
      ++presses_;
      return Press::Counted;
    }
    presses_ = 0;
    return Press::Step;
  }
  void Clear() { presses_ = 0; }
  std::int16_t Count() const { return presses_.load(); }

 private:
  static constexpr std::int16_t kPressesBeforeStep = 3;
  // Polled on the button thread, cleared by capture starts.
  std::atomic<std::int16_t> presses_{0};
};

// The digital zoom's step on a zoom button press: 0, 30, 60, 90 and back to 0, with the
// indicator's step; a factor set between 70 and 89 goes to 97 first.
struct ZoomButtonStep {
  std::int32_t zoom;
  int indicator;
};
inline ZoomButtonStep NextZoomButtonStep(std::int32_t zoom) {
  if (zoom >= 90) return {0, 0};
  if (zoom >= 70) return {97, 3};
  return {zoom + 30, (zoom + 30) / 30};
}

}  // namespace usbcamera
