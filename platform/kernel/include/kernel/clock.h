#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace kernel {

// Kernel time unit: 100 nanoseconds, the unit of stream time stamps and frame intervals.
using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
// A moment on the kernel clock, counted from the clock's origin.
using TimePoint = Duration;

constexpr Duration Milliseconds(std::int64_t ms) { return std::chrono::milliseconds(ms); }
constexpr Duration Seconds(std::int64_t s) { return std::chrono::seconds(s); }

// Time-out of a wait: none means "wait for ever".
using Timeout = std::optional<Duration>;
constexpr Timeout kInfinite = std::nullopt;

// The one clock through which every wait, pause, time-out and timer of the kernel layer goes.
// The product runs on the real clock; tests install a ManualClock, so a 5-second time-out takes
// no time. All kernel objects share one dispatcher lock; the clock decides how a thread that
// holds it blocks until it is woken or its deadline passes.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;

  // Called with the dispatcher lock held in `lock`: blocks until Wake or `deadline` (none: no
  // deadline). May return early; callers re-check their condition.
  virtual void Block(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline) = 0;
  // Called with the dispatcher lock held: every blocked thread re-checks its condition.
  virtual void Wake() = 0;
  // Called with the dispatcher lock held when the earliest timer changed.
  virtual void TimersChanged() = 0;
};

// The steady clock of the machine; its timers fire on a timer thread. A rate above 1 makes
// kernel time pass that many times faster than the machine's (a sped-up simulated camera).
class RealClock final : public Clock {
 public:
  explicit RealClock(int rate = 1);
  ~RealClock() override;
  TimePoint Now() const override;
  void Block(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline) override;
  void Wake() override;
  void TimersChanged() override;

 private:
  void TimerThread();
  struct State;
  State* state_;
};

// A clock that moves only when a test advances it. Advance steps through every due moment in
// order (timer expiries and wait deadlines): at each one it runs the due timers' deferred
// procedure calls on the calling thread, wakes the waiting threads and lets every system thread
// run until it waits again or ends, so the test sees a settled system after each call.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start = TimePoint{0});
  ~ManualClock() override;
  TimePoint Now() const override;
  void Block(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline) override;
  void Wake() override;
  void TimersChanged() override;

  void Advance(Duration by);
  void AdvanceTo(TimePoint when);
  // Lets every system thread run until it waits or ends, without moving time.
  void Settle();

 private:
  struct State;
  State* state_;
};

// The clock in force for the process (the real clock unless a test installed another).
Clock& CurrentClock();
TimePoint Now();

// Installs a clock for the life of the scope (tests). No kernel object may be waiting or armed
// when the clock changes.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

// Pauses the calling thread (passive level only) for a relative time on the current clock.
void Delay(Duration how_long);

}  // namespace kernel
