#pragma once
// Work items: routines queued from any level (typically from a DPC or a completion routine at
// dispatch level) that run later at passive level on a system worker thread, where they may
// wait. Workers are added while every worker is busy, so one work item may wait for another.
#include <cstdint>
#include <functional>

#include "kernel/status.h"

namespace kernel {

class WorkItem {
 public:
  explicit WorkItem(std::function<void()> routine) : routine_(std::move(routine)) {}
  // Waits until the item is neither queued nor running (not from its own routine).
  ~WorkItem();
  WorkItem(const WorkItem&) = delete;
  WorkItem& operator=(const WorkItem&) = delete;

  // Queues the item; answers false when it was already queued (it then runs once).
  bool Queue();
  bool IsQueuedOrRunning() const;

 private:
  friend struct WorkQueueAccess;
  std::function<void()> routine_;
  bool queued_ = false;  // dispatcher lock
  bool running_ = false; // dispatcher lock
};

// Queues a one-time routine on a work item allocated from the pool with `tag`. Answers
// STATUS_PENDING, or STATUS_INSUFFICIENT_RESOURCES when the item cannot be allocated (the
// routine then never runs).
NTSTATUS QueueWork(std::function<void()> routine, std::uint32_t tag);

}  // namespace kernel
