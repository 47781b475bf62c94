#pragma once
// Internals shared by the kernel objects: the one dispatcher lock under which every object
// changes state and every waiter blocks, the timer queue, and the count of system threads that
// ManualClock::Settle waits for.
#include <functional>
#include <mutex>
#include <optional>

#include "kernel/clock.h"
#include "kernel/status.h"

namespace kernel {
class Timer;
}

namespace kernel::detail {

std::mutex& DispatcherLock();

// Waits (passive level, or any level with a zero time-out) until `try_acquire`, called with
// the dispatcher lock held, answers true. STATUS_SUCCESS or STATUS_TIMEOUT.
NTSTATUS WaitUntil(const std::function<bool()>& try_acquire, Timeout timeout);
// Called with the dispatcher lock held after an object became signalled.
void WakeWaiters();

// Timer queue; called with the dispatcher lock held.
void QueueTimer(Timer& timer, TimePoint due);
bool UnqueueTimer(Timer& timer);
std::optional<TimePoint> EarliestTimer();
// Runs the deferred procedure calls of every timer due at the current time, at dispatch level,
// on the calling thread. Called without the lock.
void RunDueTimers();

// System threads: counted so that a manual clock can let them run until they wait.
void SystemThreadStarting();  // lock held
void SystemThreadEnded();     // lock held
int LiveSystemThreads();      // lock held
bool OnSystemThread();
void MarkSystemThread();

}  // namespace kernel::detail
