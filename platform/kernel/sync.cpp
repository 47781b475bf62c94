/*
 * Implements waitable objects and a spin lock. Events, semaphores and mutexes share one dispatcher
 * lock: a wait retries TryAcquireLocked, which tests and takes the object in one step, and a
 * change that may satisfy a wait calls WakeWaiters. TryAcquireLocked takes no lock itself, so it
 * must be called with the dispatcher lock held.
 */
#include "kernel/sync.h"

#include "dispatcher.h"

namespace kernel {

NTSTATUS Waitable::Wait(Timeout timeout) {
  return detail::WaitUntil([this] { return TryAcquireLocked(); }, timeout);
}

NTSTATUS WaitForAny(std::span<Waitable* const> objects, Timeout timeout, std::size_t* index) {
  return detail::WaitUntil(
      [&] {
        // The lowest ready index wins and only that object is acquired; an empty span can never
        // satisfy the wait.
        for (std::size_t i = 0; i < objects.size(); ++i) {
          if (objects[i]->TryAcquireLocked()) {
            if (index) *index = i;
            return true;
          }
        }
        return false;
      },
      timeout);
}

bool Event::Set() {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  const bool previous = signaled_;
  signaled_ = true;
  detail::WakeWaiters();
  return previous;
}

bool Event::Reset() {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  const bool previous = signaled_;
  signaled_ = false;
  return previous;
}

bool Event::IsSignaled() const {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  return signaled_;
}

bool Event::TryAcquireLocked() {
  if (!signaled_) return false;
  // A synchronization event lets one waiter through per Set; a notification event stays set until
  // Reset.
  if (type_ == EventType::Synchronization) signaled_ = false;
  return true;
}

std::int32_t Semaphore::Release(std::int32_t adjustment, NTSTATUS* status) {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  const std::int32_t previous = count_;
  // Summed in 64 bits so it cannot overflow. With a count of 2 and a limit of 3, releasing 2 is
  // refused and the count stays 2.
  if (adjustment < 0 || std::int64_t{count_} + adjustment > limit_) {
    if (status) *status = STATUS_INVALID_PARAMETER;
    return previous;
  }
  count_ += adjustment;
  if (status) *status = STATUS_SUCCESS;
  detail::WakeWaiters();
  return previous;
}

std::int32_t Semaphore::Count() const {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  return count_;
}

bool Semaphore::TryAcquireLocked() {
  if (count_ <= 0) return false;
  --count_;
  return true;
}

void Mutex::Release() {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
    KernelFault("mutex released by a thread that does not own it");
  }
  // The owner may acquire repeatedly, so only the release matching its first acquire frees the
  // mutex and wakes others.
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    detail::WakeWaiters();
  }
}

bool Mutex::TryAcquireLocked() {
  const std::thread::id me = std::this_thread::get_id();
  if (depth_ > 0 && owner_ != me) return false;
  owner_ = me;
  ++depth_;
  return true;
}

Irql SpinLock::Acquire() {
  // The level goes up before the lock is taken and down after it is freed, so the holder is at
  // dispatch level throughout.
  const Irql previous = RaiseIrql(Irql::Dispatch);
  mutex_.lock();
  return previous;
}

void SpinLock::Release(Irql previous) {
  mutex_.unlock();
  LowerIrql(previous);
}

void SpinLock::AcquireAtDpcLevel() {
  if (CurrentIrql() < Irql::Dispatch) KernelFault("spin lock taken at DPC level below dispatch");
  mutex_.lock();
}

void SpinLock::ReleaseFromDpcLevel() { mutex_.unlock(); }

}  // namespace kernel
