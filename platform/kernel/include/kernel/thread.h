#pragma once
#include <functional>
#include <thread>

#include "kernel/clock.h"
#include "kernel/status.h"
#include "kernel/sync.h"

namespace kernel {

// A system thread: runs its routine at passive level. A manual clock lets every running system
// thread come to a wait before Advance or Settle returns.
class SystemThread {
 public:
  SystemThread() = default;
  // Waits for the routine to end: the owner must have told it to end first.
  ~SystemThread();
  SystemThread(const SystemThread&) = delete;
  SystemThread& operator=(const SystemThread&) = delete;

  // Starts the routine. STATUS_INSUFFICIENT_RESOURCES when no thread can be made, or when the
  // thread was already started.
  NTSTATUS Start(std::function<void()> routine);
  // Waits until the routine has ended (STATUS_SUCCESS) or the time-out passes.
  NTSTATUS WaitForEnd(Timeout timeout = kInfinite);
  bool Started() const { return thread_.joinable(); }

  // Priority of the calling thread as the drivers set it (recorded; the host scheduler decides).
  static void SetCurrentPriority(int priority);
  static int CurrentPriority();

 private:
  std::thread thread_;
  Event ended_{EventType::Notification};
};

}  // namespace kernel
