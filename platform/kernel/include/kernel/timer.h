#pragma once
#include <cstdint>
#include <functional>

#include "kernel/clock.h"
#include "kernel/status.h"

namespace kernel {

// A deferred procedure call: a routine that runs at dispatch level, here when its timer expires.
class Dpc {
 public:
  explicit Dpc(std::function<void()> routine) : routine_(std::move(routine)) {}
  void Run() const { routine_(); }

 private:
  std::function<void()> routine_;
};

// A kernel timer on the current clock. When it expires its DPC (if any) runs at dispatch level:
// on the real clock's timer thread, or on the thread that advances a manual clock. The timer is
// also a notification object: Wait returns once it has expired since it was last set.
class Timer {
 public:
  Timer() = default;
  // Cancels the timer and waits until its DPC is no longer running on another thread.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Arms the timer `due` from now (a zero or negative time expires at the next chance), with a
  // period for a periodic timer (zero: one-shot). Answers whether it was already armed.
  bool Set(Duration due, Duration period = Duration{0}, const Dpc* dpc = nullptr);
  // Disarms it; answers whether it was armed. A DPC already started still runs to its end.
  bool Cancel();
  bool IsArmed() const;
  bool IsSignaled() const;
  // Waits until the timer has expired.
  NTSTATUS Wait(Timeout timeout);

 private:
  friend void detail_RunTimer(Timer& timer);
  friend struct TimerAccess;
  const Dpc* dpc_ = nullptr;      // dispatcher lock
  Duration period_{0};            // dispatcher lock
  TimePoint due_{0};              // dispatcher lock
  std::uint64_t sequence_ = 0;    // dispatcher lock: queue key, 0 when not queued
  bool signaled_ = false;         // dispatcher lock
  int running_ = 0;               // dispatcher lock: DPC calls in progress
};

}  // namespace kernel
