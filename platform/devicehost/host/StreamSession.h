#pragma once
// The open stream of a device host: its frame buffers in shared memory, which the driver reads
// into, and the frame ring through which the filled buffers go to the stream's one client and
// come back (frame_ring.h): a completed read is published at once and its event set; the
// buffers the client gave back go to the driver again when the host's pump reclaims them.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kernel/stream.h"
#include "platform/devicehost/codec/frame_ring.h"

namespace devicehost {

class StreamSession : public std::enable_shared_from_this<StreamSession> {
 public:
  // Makes the shared memory (the ring's host page, then `slots` buffers of `slotBytes`), the
  // client's page and the two events, all named after `memoryName`; null when any cannot be
  // had. `wake` is set whenever buffers may have come free (the host's pump submits them).
  static std::shared_ptr<StreamSession> Create(const std::wstring& memoryName, std::uint32_t slots,
                                               std::uint64_t slotBytes, HANDLE wake);
  ~StreamSession();
  StreamSession(const StreamSession&) = delete;
  StreamSession& operator=(const StreamSession&) = delete;

  const std::wstring& MemoryName() const { return name_; }
  std::uint32_t Slots() const { return slots_; }
  std::uint64_t SlotBytes() const { return slotBytes_; }
  // Set by the client when it gave frames back and the host had asked to be told.
  HANDLE GivenEvent() const { return given_; }

  // While running, free buffers go to the driver.
  void SetRunning(bool running);
  // Takes the buffers the client gave back, then answers read requests for every free buffer
  // of a running, live stream; each is marked as with the driver. The caller submits them with
  // the paired completion. A client count that breaks the ring's rules ends the stream.
  std::vector<std::pair<std::shared_ptr<kernel::stream::StreamRequestBlock>, std::function<void(kernel::stream::StreamRequestBlock&)>>>
  TakeFreeSlots();

  // Ends delivery: the client sees `status` once it looks, and its wait ends at once.
  void End(kernel::NTSTATUS status);
  // Waits until the driver holds none of the buffers; false when it still does after `limit`.
  bool WaitDriverDone(std::chrono::milliseconds limit);

  std::uint64_t FramesDelivered();
  std::uint64_t FramesCompleted();

 private:
  enum class SlotState { Free, WithDriver, Published };
  struct Slot {
    SlotState state = SlotState::Free;
    kernel::stream::StreamHeader header;
  };
  struct Handles;

  StreamSession(std::wstring name, Handles handles, std::uint32_t slots, std::uint64_t slotBytes, HANDLE wake);
  void Completed(std::uint32_t slot, const kernel::stream::StreamRequestBlock& srb);
  void ReclaimLocked();
  void EndLocked(kernel::NTSTATUS status);

  const std::wstring name_;
  HANDLE mapping_;             // the host page and the slots
  std::uint8_t* view_;
  HANDLE clientMapping_;       // the client's page
  std::uint8_t* clientView_;
  HANDLE published_;           // set for every frame published and at the end
  HANDLE given_;
  HANDLE wake_;                // the host's, not closed here
  const std::uint32_t slots_;
  const std::uint64_t slotBytes_;

  std::mutex mutex_;
  std::condition_variable changed_;      // a read completed
  std::vector<Slot> slot_;               // mutex_
  std::optional<ring::Producer> ring_;   // mutex_
  bool running_ = false;                 // mutex_
  bool ended_ = false;                   // mutex_
  std::uint64_t completed_ = 0;          // mutex_
};

}  // namespace devicehost
