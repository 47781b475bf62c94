#include "kernel/workitem.h"

#include <deque>
#include <memory>
#include <vector>

#include "dispatcher.h"
#include "kernel/irql.h"
#include "kernel/pool.h"
#include "kernel/thread.h"

namespace kernel {

struct WorkQueueAccess {
  static std::function<void()>& routine(WorkItem& w) { return w.routine_; }
  static bool& queued(WorkItem& w) { return w.queued_; }
  static bool& running(WorkItem& w) { return w.running_; }
};

namespace {

constexpr std::size_t kMaxWorkers = 16;

class WorkQueue {
 public:
  // The lock and the default clock outlive the queue, whose destructor still waits.
  WorkQueue() {
    detail::DispatcherLock();
    CurrentClock();
  }

  // A queued routine: a caller's work item, or a one-time routine with its pool record.
  struct Entry {
    WorkItem* item = nullptr;
    std::function<void()> routine;
    void* record = nullptr;
  };

  void Push(Entry entry) {  // dispatcher lock held
    items_.push_back(std::move(entry));
    detail::WakeWaiters();
  }

  // Adds a worker when more items wait than workers are idle. Called without the lock.
  void GrowIfBusy() {
    std::unique_lock<std::mutex> lock(grow_mutex_);
    {
      std::lock_guard<std::mutex> guard(detail::DispatcherLock());
      if (items_.size() <= static_cast<std::size_t>(idle_) || workers_.size() >= kMaxWorkers) return;
      ++idle_;  // counted idle from the start, so a burst does not start a worker per item
    }
    auto worker = std::make_unique<SystemThread>();
    if (NT_SUCCESS(worker->Start([this] { Work(); }))) {
      std::lock_guard<std::mutex> guard(detail::DispatcherLock());
      workers_.push_back(std::move(worker));
    } else {
      std::lock_guard<std::mutex> guard(detail::DispatcherLock());
      --idle_;
    }
  }

 private:
  void Work() {
    for (;;) {
      Entry entry;
      detail::WaitUntil(
          [&] {
            if (items_.empty()) return false;
            entry = std::move(items_.front());
            items_.pop_front();
            --idle_;
            if (entry.item) {
              WorkQueueAccess::queued(*entry.item) = false;
              WorkQueueAccess::running(*entry.item) = true;
            }
            return true;
          },
          kInfinite);
      if (entry.item) {
        WorkQueueAccess::routine(*entry.item)();
      } else {
        entry.routine();
        FreePool(entry.record);
      }
      std::lock_guard<std::mutex> guard(detail::DispatcherLock());
      if (entry.item) WorkQueueAccess::running(*entry.item) = false;
      ++idle_;
      detail::WakeWaiters();
    }
  }

  std::mutex grow_mutex_;
  std::deque<Entry> items_;                            // dispatcher lock
  int idle_ = 0;                                       // dispatcher lock
  std::vector<std::unique_ptr<SystemThread>> workers_;  // dispatcher lock (grow_mutex_ to add)
};

// The queue lives until the process ends and is never destroyed: in the Windows build the
// kernel layer is a DLL, and at process exit its workers are already gone when static objects
// are destroyed, so joining them there would wait forever.
WorkQueue& TheWorkQueue() {
  static WorkQueue* const queue = new WorkQueue;
  return *queue;
}

}  // namespace

WorkItem::~WorkItem() {
  detail::WaitUntil([this] { return !queued_ && !running_; }, kInfinite);
}

bool WorkItem::Queue() {
  WorkQueue& queue = TheWorkQueue();
  {
    std::lock_guard<std::mutex> guard(detail::DispatcherLock());
    if (queued_) return false;
    queued_ = true;
    queue.Push(WorkQueue::Entry{this, nullptr, nullptr});
  }
  queue.GrowIfBusy();
  return true;
}

bool WorkItem::IsQueuedOrRunning() const {
  std::lock_guard<std::mutex> guard(detail::DispatcherLock());
  return queued_ || running_;
}

NTSTATUS QueueWork(std::function<void()> routine, std::uint32_t tag) {
  void* record = AllocatePool(PoolType::NonPaged, sizeof(void*), tag);
  if (!record) return STATUS_INSUFFICIENT_RESOURCES;
  WorkQueue& queue = TheWorkQueue();
  {
    std::lock_guard<std::mutex> guard(detail::DispatcherLock());
    queue.Push(WorkQueue::Entry{nullptr, std::move(routine), record});
  }
  queue.GrowIfBusy();
  return STATUS_PENDING;
}

}  // namespace kernel
