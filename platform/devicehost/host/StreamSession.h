#pragma once
// The open stream of a device host: its frame buffers in shared memory, which the driver reads
// into, and the reads that cycle through them between the driver and the stream's one client.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/stream.h"
#include "platform/devicehost/codec/host_protocol.h"

namespace devicehost {

class StreamSession : public std::enable_shared_from_this<StreamSession> {
 public:
  // Makes the shared memory (`slots` buffers of `slotBytes`); null when it cannot be had.
  static std::shared_ptr<StreamSession> Create(const std::wstring& memoryName, std::uint32_t slots,
                                               std::uint64_t slotBytes);
  ~StreamSession();
  StreamSession(const StreamSession&) = delete;
  StreamSession& operator=(const StreamSession&) = delete;

  const std::wstring& MemoryName() const { return name_; }
  std::uint32_t Slots() const { return slots_; }
  std::uint64_t SlotBytes() const { return slotBytes_; }

  // While running, free buffers go to the driver.
  void SetRunning(bool running);
  // Read requests for every free buffer of a running, live stream; each is marked as with the
  // driver. The caller submits them with Completion as their completion.
  std::vector<std::pair<std::shared_ptr<kernel::stream::StreamRequestBlock>, std::function<void(kernel::stream::StreamRequestBlock&)>>>
  TakeFreeSlots();

  // Waits for the next delivered frame, giving `release` back first. STATUS_TIMEOUT when none
  // came in time (the reply then names no frame), the end status once the stream ended.
  // Empty or failed reads go back to the free buffers.
  kernel::NTSTATUS WaitFrame(std::uint32_t release, std::chrono::milliseconds timeout, protocol::FrameReply& frame);
  void Release(std::uint32_t slot);
  // Ends delivery: every waiter returns `status` at once, and so will later waits.
  void End(kernel::NTSTATUS status);
  // Waits until the driver holds none of the buffers; false when it still does after `limit`.
  bool WaitDriverDone(std::chrono::milliseconds limit);

  std::uint64_t FramesDelivered();
  std::uint64_t FramesCompleted();

 private:
  enum class SlotState { Free, WithDriver, Filled, Held };
  struct Slot {
    SlotState state = SlotState::Free;
    kernel::stream::StreamHeader header;
    kernel::NTSTATUS status = kernel::STATUS_SUCCESS;
  };

  StreamSession(std::wstring name, HANDLE mapping, std::uint8_t* view, std::uint32_t slots, std::uint64_t slotBytes);
  void Completed(std::uint32_t slot, const kernel::stream::StreamRequestBlock& srb);
  void ReleaseLocked(std::uint32_t slot);

  const std::wstring name_;
  HANDLE mapping_;
  std::uint8_t* view_;
  const std::uint32_t slots_;
  const std::uint64_t slotBytes_;

  std::mutex mutex_;
  std::condition_variable changed_;      // a read completed or the stream ended
  std::vector<Slot> slot_;               // mutex_
  std::deque<std::uint32_t> filled_;     // mutex_: completed reads in completion order
  bool running_ = false;                 // mutex_
  bool ended_ = false;                   // mutex_
  kernel::NTSTATUS endStatus_ = kernel::STATUS_SUCCESS;  // mutex_
  std::uint64_t delivered_ = 0;          // mutex_
  std::uint64_t completed_ = 0;          // mutex_
};

}  // namespace devicehost
