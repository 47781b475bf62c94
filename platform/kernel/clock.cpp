#include "kernel/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <list>
#include <thread>

#include "dispatcher.h"
#include "kernel/irql.h"

namespace kernel {

// ---- Real clock ----

struct RealClock::State {
  std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
  int rate = 1;
  std::condition_variable cv;  // every waiter and the timer thread block on it
  std::thread timer_thread;
  bool stopping = false;       // dispatcher lock
};

RealClock::RealClock(int rate) : state_(new State) { state_->rate = rate > 1 ? rate : 1; }

RealClock::~RealClock() {
  {
    std::lock_guard<std::mutex> guard(detail::DispatcherLock());
    state_->stopping = true;
    state_->cv.notify_all();
  }
  if (state_->timer_thread.joinable()) state_->timer_thread.join();
  delete state_;
}

TimePoint RealClock::Now() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - state_->origin) * state_->rate;
}

void RealClock::Block(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline) {
  if (deadline) {
    state_->cv.wait_until(lock, state_->origin + *deadline / state_->rate);
  } else {
    state_->cv.wait(lock);
  }
}

void RealClock::Wake() { state_->cv.notify_all(); }

void RealClock::TimersChanged() {
  // Called with the dispatcher lock held: the timer thread starts with the first timer.
  if (!state_->timer_thread.joinable() && !state_->stopping) {
    state_->timer_thread = std::thread([this] { TimerThread(); });
  }
  state_->cv.notify_all();
}

void RealClock::TimerThread() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(detail::DispatcherLock());
      if (state_->stopping) return;
      const std::optional<TimePoint> earliest = detail::EarliestTimer();
      if (!earliest || *earliest > Now()) {
        Block(lock, earliest);
        continue;
      }
    }
    detail::RunDueTimers();
  }
}

// ---- Manual clock ----

struct ManualClock::State {
  std::atomic<std::int64_t> now{0};
  std::condition_variable cv;
  struct Waiter {
    std::optional<TimePoint> deadline;
    bool woken = false;
    bool system_thread = false;
  };
  std::list<Waiter*> waiters;  // dispatcher lock

  int BlockedSystemThreads() const {
    return static_cast<int>(std::count_if(waiters.begin(), waiters.end(), [](const Waiter* w) {
      return w->system_thread && !w->woken;
    }));
  }
  std::optional<TimePoint> EarliestDeadline() const {
    std::optional<TimePoint> earliest;
    for (const Waiter* w : waiters) {
      if (w->woken || !w->deadline) continue;
      if (!earliest || *w->deadline < *earliest) earliest = w->deadline;
    }
    return earliest;
  }
};

ManualClock::ManualClock(TimePoint start) : state_(new State) { state_->now = start.count(); }

ManualClock::~ManualClock() {
  // Threads still blocked here (idle workers) move to the clock now in force.
  std::unique_lock<std::mutex> lock(detail::DispatcherLock());
  while (!state_->waiters.empty()) {
    Wake();
    state_->cv.wait_for(lock, std::chrono::milliseconds(10));
  }
  lock.unlock();
  delete state_;
}

TimePoint ManualClock::Now() const { return TimePoint{state_->now.load()}; }

void ManualClock::Block(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline) {
  State::Waiter waiter;
  waiter.deadline = deadline;
  waiter.system_thread = detail::OnSystemThread();
  auto it = state_->waiters.insert(state_->waiters.end(), &waiter);
  state_->cv.notify_all();  // Settle counts blocked threads
  while (!waiter.woken) state_->cv.wait(lock);
  state_->waiters.erase(it);
  state_->cv.notify_all();
}

void ManualClock::Wake() {
  for (State::Waiter* w : state_->waiters) w->woken = true;
  state_->cv.notify_all();
}

void ManualClock::TimersChanged() {}

void ManualClock::Settle() {
  std::unique_lock<std::mutex> lock(detail::DispatcherLock());
  // A thread that never waits would hold the test here for ever; give up after a long while
  // and say so, so that the test fails on its own checks instead of hanging.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (state_->BlockedSystemThreads() < detail::LiveSystemThreads()) {
    if (state_->cv.wait_until(lock, give_up) == std::cv_status::timeout &&
        state_->BlockedSystemThreads() < detail::LiveSystemThreads()) {
      std::fprintf(stderr, "ManualClock::Settle: a system thread did not come to a wait\n");
      return;
    }
  }
}

void ManualClock::Advance(Duration by) { AdvanceTo(Now() + by); }

void ManualClock::AdvanceTo(TimePoint target) {
  if (CurrentIrql() != Irql::Passive) KernelFault("manual clock advanced above passive level");
  Settle();
  for (;;) {
    bool last = false;
    {
      std::lock_guard<std::mutex> guard(detail::DispatcherLock());
      std::optional<TimePoint> next = detail::EarliestTimer();
      const std::optional<TimePoint> deadline = state_->EarliestDeadline();
      if (deadline && (!next || *deadline < *next)) next = deadline;
      if (!next || *next > target) {
        next = std::max(target, Now());
        last = true;
      }
      if (*next > Now()) state_->now = next->count();
      Wake();
    }
    detail::RunDueTimers();
    Settle();
    if (last) return;
  }
}

// ---- The clock in force ----

namespace {

std::atomic<Clock*>& InstalledClock() {
  static std::atomic<Clock*> installed{nullptr};
  return installed;
}

// Never destroyed: at process exit Windows has already ended every other thread of the process
// when the kernel layer DLL's statics are destroyed, and joining the timer thread would never return.
Clock& DefaultClock() {
  static RealClock* const real = new RealClock;
  return *real;
}

}  // namespace

Clock& CurrentClock() {
  Clock* installed = InstalledClock().load(std::memory_order_acquire);
  return installed ? *installed : DefaultClock();
}

TimePoint Now() { return CurrentClock().Now(); }

ScopedClock::ScopedClock(Clock& clock) {
  DefaultClock();
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  previous_ = InstalledClock().exchange(&clock);
  Clock& old = previous_ ? *previous_ : DefaultClock();
  old.Wake();
}

ScopedClock::~ScopedClock() {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  Clock* mine = InstalledClock().exchange(previous_);
  if (mine) mine->Wake();
}

void Delay(Duration how_long) {
  detail::WaitUntil([] { return false; }, how_long > Duration{0} ? how_long : Duration{0});
}

}  // namespace kernel
