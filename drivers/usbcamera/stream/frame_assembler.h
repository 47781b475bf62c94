#pragma once
// Collects the payloads of isochronous packets into the raw buffers of the pending reads: a
// packet that starts a frame completes the read in progress (or, when the frame check refuses
// its frame, puts it back first in line) and takes the next pending read; other packets append
// to the read in progress. Not locked itself: the channel calls it under
// its spin lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "drivers/usbcamera/stream/stream_callbacks.h"
#include "kernel/status.h"

namespace usbcamera {

// One read request of the capture pin.
struct StreamRead {
  std::span<std::uint8_t> frameBuffer;  // the stream's buffer for the delivered picture
  // Called once, on the completion thread or the canceller's thread, with the status and the
  // bytes delivered.
  std::function<void(kernel::NTSTATUS, std::size_t)> complete;

  // The channel's part.
  std::vector<std::uint8_t> raw;  // allocated when the read is queued
  std::size_t bytes = 0;          // collected for the current frame
  int packets = 0;
  bool damaged = false;           // a payload of the current frame was marked damaged
  bool cancelled = false;
};

class FrameAssembler {
 public:
  // Whether a collected frame completes its read (none: every frame does).
  using FrameCheck = std::function<bool(std::span<const std::uint8_t> frame, bool damaged)>;
  void SetFrameCheck(FrameCheck check) { check_ = std::move(check); }

  void QueueRead(std::shared_ptr<StreamRead> read) { pending_.push_back(std::move(read)); }

  // One packet, classified by the camera's packet routine.
  void OnPacket(const PacketClass& packet, std::span<const std::uint8_t> bytes);

  // Reads whose frame ended, in order, since the last call.
  std::vector<std::shared_ptr<StreamRead>> TakeCompleted();

  // Every read the assembler holds (in progress first, then pending), taken out of it.
  std::vector<std::shared_ptr<StreamRead>> TakeAll();
  // Puts the read in progress back at the head of the pending reads (its frame is abandoned).
  void RequeueReadInProgress();
  // Takes one pending read or the read in progress out, when it is there.
  bool Remove(const StreamRead& read);

  bool HasReadInProgress() const { return inProgress_ != nullptr; }
  std::size_t PendingReads() const { return pending_.size(); }

 private:
  std::deque<std::shared_ptr<StreamRead>> pending_;
  std::shared_ptr<StreamRead> inProgress_;
  std::vector<std::shared_ptr<StreamRead>> completed_;
  FrameCheck check_;
};

}  // namespace usbcamera
