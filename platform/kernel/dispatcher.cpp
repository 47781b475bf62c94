/*
 * Keeps the queue of armed timers and the wait loop that kernel objects share under one
 * process-wide mutex. A waiting thread tests its condition with that lock held and blocks on the
 * clock in force; a wake makes it test again. Expired timers leave the queue one at a time, are
 * marked signalled under the lock, and have their Dpc run with the lock released.
 */
#include "dispatcher.h"

#include <map>
#include <utility>

#include "kernel/irql.h"
#include "kernel/timer.h"

namespace kernel {

// Gives the dispatcher access to a timer's private state.
struct TimerAccess {
  static const Dpc*& dpc(Timer& t) { return t.dpc_; }
  static Duration& period(Timer& t) { return t.period_; }
  static TimePoint& due(Timer& t) { return t.due_; }
  static std::uint64_t& sequence(Timer& t) { return t.sequence_; }
  static bool& signaled(Timer& t) { return t.signaled_; }
  static int& running(Timer& t) { return t.running_; }
};

namespace detail {
namespace {

struct Dispatcher {
  std::mutex lock;
  // Armed timers in expiry order; the sequence number keeps equal times in arming order.
  std::map<std::pair<TimePoint, std::uint64_t>, Timer*> timers;
  // Starts at 1 because a sequence of 0 marks a timer that is not queued.
  std::uint64_t next_sequence = 1;
  int live_system_threads = 0;
};

Dispatcher& TheDispatcher() {
  static Dispatcher dispatcher;
  return dispatcher;
}

thread_local bool on_system_thread = false;

}  // namespace

std::mutex& DispatcherLock() { return TheDispatcher().lock; }

NTSTATUS WaitUntil(const std::function<bool()>& try_acquire, Timeout timeout) {
  const bool poll = timeout && *timeout <= Duration{0};
  if (!poll && CurrentIrql() >= Irql::Dispatch) KernelFault("wait at dispatch level");
  std::unique_lock<std::mutex> lock(DispatcherLock());
  std::optional<TimePoint> deadline;
  // Fixed once before the loop, so early wakes do not lengthen the wait.
  if (timeout) deadline = CurrentClock().Now() + *timeout;
  for (;;) {
    // Tested before the deadline, so a zero time-out still acquires an object that is available
    // now.
    if (try_acquire()) return STATUS_SUCCESS;
    // The clock is fetched anew each time: a test that swaps clocks moves blocked threads over.
    Clock& clock = CurrentClock();
    if (deadline && clock.Now() >= *deadline) return STATUS_TIMEOUT;
    clock.Block(lock, deadline);
  }
}

void WakeWaiters() { CurrentClock().Wake(); }

// The timer must not be queued already: its old key would be overwritten here and its old entry
// could no longer be found.
void QueueTimer(Timer& timer, TimePoint due) {
  Dispatcher& d = TheDispatcher();
  const std::uint64_t sequence = d.next_sequence++;
  TimerAccess::due(timer) = due;
  TimerAccess::sequence(timer) = sequence;
  d.timers.emplace(std::make_pair(due, sequence), &timer);
  CurrentClock().TimersChanged();
}

bool UnqueueTimer(Timer& timer) {
  std::uint64_t& sequence = TimerAccess::sequence(timer);
  if (sequence == 0) return false;
  // The key is rebuilt from the timer's own fields, so due and sequence must not change while it
  // is armed.
  TheDispatcher().timers.erase(std::make_pair(TimerAccess::due(timer), sequence));
  sequence = 0;
  return true;
}

std::optional<TimePoint> EarliestTimer() {
  const auto& timers = TheDispatcher().timers;
  if (timers.empty()) return std::nullopt;
  return timers.begin()->first.first;
}

void RunDueTimers() {
  Dispatcher& d = TheDispatcher();
  for (;;) {
    Timer* timer = nullptr;
    const Dpc* dpc = nullptr;
    {
      std::lock_guard<std::mutex> guard(d.lock);
      if (d.timers.empty()) return;
      auto first = d.timers.begin();
      if (first->first.first > CurrentClock().Now()) return;
      timer = first->second;
      d.timers.erase(first);
      TimerAccess::sequence(*timer) = 0;
      TimerAccess::signaled(*timer) = true;
      const Duration period = TimerAccess::period(*timer);
      // Counts from the last due time, not from now, so late runs do not drift. With period 10 and
      // due 100, a call at time 125 fires for 100, 110 and 120 and leaves 130 queued.
      if (period > Duration{0}) QueueTimer(*timer, TimerAccess::due(*timer) + period);
      dpc = TimerAccess::dpc(*timer);
      // Raised before the lock is released, so whoever takes the lock next can see that the Dpc is
      // still pending or running.
      if (dpc) ++TimerAccess::running(*timer);
      WakeWaiters();
    }
    if (dpc) {
      {
        IrqlScope dispatch(Irql::Dispatch);
        // The mutex is not recursive, so it must be free here for a Dpc that takes it.
        dpc->Run();
      }
      std::lock_guard<std::mutex> guard(d.lock);
      --TimerAccess::running(*timer);
      WakeWaiters();
    }
  }
}

void SystemThreadStarting() { ++TheDispatcher().live_system_threads; }

void SystemThreadEnded() {
  --TheDispatcher().live_system_threads;
  // Lets ManualClock::Settle compare its counts again now that one thread fewer is live.
  WakeWaiters();
}

int LiveSystemThreads() { return TheDispatcher().live_system_threads; }
bool OnSystemThread() { return on_system_thread; }
void MarkSystemThread() { on_system_thread = true; }

}  // namespace detail
}  // namespace kernel
