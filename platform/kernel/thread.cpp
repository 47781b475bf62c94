/*
 * Runs a routine on a std::thread that is reported to the dispatcher before it starts and when it
 * ends; an event set by the thread lets others wait for that end with a timeout.
 */
#include "kernel/thread.h"

#include <system_error>

#include "dispatcher.h"

namespace kernel {
namespace {
thread_local int current_priority = 8;
}

SystemThread::~SystemThread() {
  if (!thread_.joinable()) return;
  WaitForEnd(kInfinite);
  thread_.join();
}

NTSTATUS SystemThread::Start(std::function<void()> routine) {
  // A thread stays joinable after its routine returns, so one object starts at most one thread
  // successfully.
  if (thread_.joinable()) return STATUS_INSUFFICIENT_RESOURCES;
  {
    std::lock_guard<std::mutex> guard(detail::DispatcherLock());
    detail::SystemThreadStarting();
  }
  try {
    thread_ = std::thread([this, routine = std::move(routine)] {
      detail::MarkSystemThread();
      routine();
      // Signalled before the thread stops counting as live, so that a settled clock already
      // sees it ended.
      ended_.Set();
      std::lock_guard<std::mutex> guard(detail::DispatcherLock());
      detail::SystemThreadEnded();
    });
  } catch (const std::system_error&) {
    // No thread exists to report its own end, so the start counted above is taken back here.
    std::lock_guard<std::mutex> guard(detail::DispatcherLock());
    detail::SystemThreadEnded();
    return STATUS_INSUFFICIENT_RESOURCES;
  }
  return STATUS_SUCCESS;
}

NTSTATUS SystemThread::WaitForEnd(Timeout timeout) {
  if (!thread_.joinable()) return STATUS_SUCCESS;
  return ended_.Wait(timeout);
}

void SystemThread::SetCurrentPriority(int priority) { current_priority = priority; }
int SystemThread::CurrentPriority() { return current_priority; }

}  // namespace kernel
