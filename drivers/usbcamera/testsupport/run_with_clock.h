#pragma once
// Test support: runs work that pauses on the kernel clock while a manual clock moves.
#include <atomic>

#include "kernel/clock.h"
#include "kernel/thread.h"

namespace usbcamera::testing {

// Runs `action` on a system thread while the manual clock moves in `step`s, for work that
// pauses (chip register access waits before and after it is sent).
template <typename Action>
void RunWithClock(kernel::ManualClock& clock, Action&& action, kernel::Duration step = kernel::Milliseconds(1)) {
  std::atomic<bool> done{false};
  kernel::SystemThread thread;
  thread.Start([&] {
    action();
    done = true;
  });
  while (!done) clock.Advance(step);
}

}  // namespace usbcamera::testing
