#include "kernel/timer.h"

#include "dispatcher.h"

namespace kernel {

Timer::~Timer() {
  {
    std::lock_guard<std::mutex> guard(detail::DispatcherLock());
    detail::UnqueueTimer(*this);
    if (running_ == 0) return;
  }
  // A DPC running on another thread may still touch the timer's owner; wait for it to end.
  // (A timer must not be destroyed by its own DPC.)
  detail::WaitUntil([this] { return running_ == 0; }, kInfinite);
}

bool Timer::Set(Duration due, Duration period, const Dpc* dpc) {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  const bool was_armed = detail::UnqueueTimer(*this);
  dpc_ = dpc;
  period_ = period > Duration{0} ? period : Duration{0};
  signaled_ = false;
  detail::QueueTimer(*this, CurrentClock().Now() + (due > Duration{0} ? due : Duration{0}));
  return was_armed;
}

bool Timer::Cancel() {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  return detail::UnqueueTimer(*this);
}

bool Timer::IsArmed() const {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  return sequence_ != 0;
}

bool Timer::IsSignaled() const {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  return signaled_;
}

NTSTATUS Timer::Wait(Timeout timeout) {
  return detail::WaitUntil([this] { return signaled_; }, timeout);
}

}  // namespace kernel
