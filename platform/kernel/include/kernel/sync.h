#pragma once
// Dispatcher objects (events, semaphores, mutexes) and spin locks. Every wait goes through the
// current clock, so a manual clock in a test decides when a time-out passes. Waits with a
// time-out other than zero are allowed at passive level only.
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "kernel/clock.h"
#include "kernel/irql.h"
#include "kernel/status.h"

namespace kernel {

// Something a thread can wait for.
class Waitable {
 public:
  virtual ~Waitable() = default;
  // Called with the dispatcher lock held: answers whether the object is signalled and, when it
  // is, takes it (an auto-reset event resets, a semaphore counts down, a mutex is owned).
  virtual bool TryAcquireLocked() = 0;
  NTSTATUS Wait(Timeout timeout = kInfinite);
};

// Waits until one of the objects can be taken: STATUS_SUCCESS + index into `index`, or
// STATUS_TIMEOUT. Takes only that one.
NTSTATUS WaitForAny(std::span<Waitable* const> objects, Timeout timeout, std::size_t* index);

enum class EventType : std::uint8_t {
  Notification,     // stays signalled until reset; wakes every waiter
  Synchronization,  // resets when one waiter takes it
};

class Event final : public Waitable {
 public:
  explicit Event(EventType type = EventType::Notification, bool signaled = false)
      : type_(type), signaled_(signaled) {}
  // Signals the event; answers the previous state.
  bool Set();
  bool Reset();
  bool IsSignaled() const;
  bool TryAcquireLocked() override;

 private:
  const EventType type_;
  bool signaled_;  // dispatcher lock
};

class Semaphore final : public Waitable {
 public:
  Semaphore(std::int32_t count, std::int32_t limit) : count_(count), limit_(limit) {}
  // Adds `adjustment` to the count; answers the previous count. Raising it above the limit is
  // refused with STATUS_INVALID_PARAMETER in `status` (when given) and changes nothing.
  std::int32_t Release(std::int32_t adjustment = 1, NTSTATUS* status = nullptr);
  std::int32_t Count() const;
  bool TryAcquireLocked() override;

 private:
  std::int32_t count_;  // dispatcher lock
  const std::int32_t limit_;
};

// A mutex that its owning thread may take again (released as often as taken).
class Mutex final : public Waitable {
 public:
  void Release();
  bool TryAcquireLocked() override;

 private:
  std::thread::id owner_;  // dispatcher lock
  int depth_ = 0;          // dispatcher lock
};

// A spin lock: raises the holder to dispatch level, so nothing that waits may run under it.
class SpinLock {
 public:
  Irql Acquire();
  void Release(Irql previous);
  // For code that already runs at dispatch level.
  void AcquireAtDpcLevel();
  void ReleaseFromDpcLevel();

 private:
  std::mutex mutex_;
};

class SpinLockGuard {
 public:
  explicit SpinLockGuard(SpinLock& lock) : lock_(lock), previous_(lock.Acquire()) {}
  ~SpinLockGuard() { lock_.Release(previous_); }
  SpinLockGuard(const SpinLockGuard&) = delete;
  SpinLockGuard& operator=(const SpinLockGuard&) = delete;

 private:
  SpinLock& lock_;
  Irql previous_;
};

// Holds a mutex or a semaphore for a scope: waits for it without time-out on entry (so at
// passive level only) and releases it on leaving.
template <typename Object>
class WaitGuard {
 public:
  explicit WaitGuard(Object& object) : object_(object) { object_.Wait(); }
  ~WaitGuard() { object_.Release(); }
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;

 private:
  Object& object_;
};

}  // namespace kernel
