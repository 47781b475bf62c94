#include "platform/devicehost/host/StreamSession.h"

#include <span>

namespace devicehost {

using namespace kernel;
using kernel::NTSTATUS;
using kernel::stream::StreamRequestBlock;

std::shared_ptr<StreamSession> StreamSession::Create(const std::wstring& memoryName, std::uint32_t slots,
                                                     std::uint64_t slotBytes) {
  if (slots < 1 || slots > protocol::kMaxSlots || slotBytes < 1 || slotBytes > protocol::kMaxSlotBytes) return nullptr;
  const std::uint64_t bytes = std::uint64_t{slots} * slotBytes;
  if (bytes > protocol::kMaxStreamMemory) return nullptr;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                                      static_cast<DWORD>(bytes), memoryName.c_str());
  if (!mapping) return nullptr;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Someone else made this name: its memory is not ours to hand out.
    CloseHandle(mapping);
    return nullptr;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(bytes));
  if (!view) {
    CloseHandle(mapping);
    return nullptr;
  }
  return std::shared_ptr<StreamSession>(
      new StreamSession(memoryName, mapping, static_cast<std::uint8_t*>(view), slots, slotBytes));
}

StreamSession::StreamSession(std::wstring name, HANDLE mapping, std::uint8_t* view, std::uint32_t slots,
                             std::uint64_t slotBytes)
    : name_(std::move(name)), mapping_(mapping), view_(view), slots_(slots), slotBytes_(slotBytes), slot_(slots) {}

StreamSession::~StreamSession() {
  UnmapViewOfFile(view_);
  CloseHandle(mapping_);
}

void StreamSession::SetRunning(bool running) {
  std::lock_guard<std::mutex> guard(mutex_);
  running_ = running;
}

std::vector<std::pair<std::shared_ptr<StreamRequestBlock>, std::function<void(StreamRequestBlock&)>>>
StreamSession::TakeFreeSlots() {
  std::vector<std::pair<std::shared_ptr<StreamRequestBlock>, std::function<void(StreamRequestBlock&)>>> reads;
  std::lock_guard<std::mutex> guard(mutex_);
  if (!running_ || ended_) return reads;
  for (std::uint32_t i = 0; i < slots_; ++i) {
    Slot& slot = slot_[i];
    if (slot.state != SlotState::Free) continue;
    slot.state = SlotState::WithDriver;
    slot.header = {};
    slot.header.Data = view_ + static_cast<std::size_t>(std::uint64_t{i} * slotBytes_);
    slot.header.FrameExtent = static_cast<std::uint32_t>(slotBytes_);
    auto srb = std::make_shared<StreamRequestBlock>();
    srb->Command = kernel::stream::SrbCommand::Read;
    srb->Buffers = {&slot.header};
    // The completion holds the session, so its memory outlives every read the driver holds.
    reads.emplace_back(srb, [self = shared_from_this(), i](StreamRequestBlock& done) { self->Completed(i, done); });
  }
  return reads;
}

void StreamSession::Completed(std::uint32_t index, const StreamRequestBlock& srb) {
  std::lock_guard<std::mutex> guard(mutex_);
  Slot& slot = slot_[index];
  slot.status = srb.Status;
  // The driver's count is believed only within the buffer it was given.
  if (slot.header.DataUsed > slot.header.FrameExtent) slot.status = STATUS_DEVICE_DATA_ERROR;
  slot.state = SlotState::Filled;
  if (NT_SUCCESS(slot.status) && slot.header.DataUsed > 0) ++completed_;
  filled_.push_back(index);
  changed_.notify_all();
}

void StreamSession::ReleaseLocked(std::uint32_t slot) {
  if (slot < slots_ && slot_[slot].state == SlotState::Held) slot_[slot].state = SlotState::Free;
}

void StreamSession::Release(std::uint32_t slot) {
  std::lock_guard<std::mutex> guard(mutex_);
  ReleaseLocked(slot);
}

NTSTATUS StreamSession::WaitFrame(std::uint32_t release, std::chrono::milliseconds timeout, protocol::FrameReply& frame) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock<std::mutex> lock(mutex_);
  ReleaseLocked(release);
  for (;;) {
    if (ended_) return endStatus_;
    if (filled_.empty()) {
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && filled_.empty() && !ended_) {
        frame = {};
        return STATUS_TIMEOUT;
      }
      continue;
    }
    const std::uint32_t index = filled_.front();
    filled_.pop_front();
    Slot& slot = slot_[index];
    if (!NT_SUCCESS(slot.status) || slot.header.DataUsed == 0) {
      // Nothing to show (a stopped or cancelled read, a bad frame): the buffer is free again,
      // and the waiting client's caller submits it anew.
      slot.state = SlotState::Free;
      if (slot.status == STATUS_DEVICE_NOT_CONNECTED || slot.status == STATUS_NO_SUCH_DEVICE) return slot.status;
      if (running_) return STATUS_PENDING;
      continue;
    }
    slot.state = SlotState::Held;
    ++delivered_;
    const kernel::stream::StreamHeader header = slot.header;
    lock.unlock();
    frame.slot = index;
    frame.dataUsed = header.DataUsed;
    frame.frameExtent = header.FrameExtent;
    frame.presentationTime = header.PresentationTime.Time;
    frame.duration = header.Duration;
    frame.optionsFlags = header.OptionsFlags;
    frame.frameFlags = header.FrameInfo.dwFrameFlags;
    frame.pictureNumber = header.FrameInfo.PictureNumber;
    frame.dropCount = header.FrameInfo.DropCount;
    frame.checksum = protocol::FrameChecksum(std::span<const std::uint8_t>(header.Data, header.DataUsed));
    return STATUS_SUCCESS;
  }
}

void StreamSession::End(NTSTATUS status) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!ended_) endStatus_ = status;
  ended_ = true;
  running_ = false;
  changed_.notify_all();
}

bool StreamSession::WaitDriverDone(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [this] {
    for (const Slot& slot : slot_) {
      if (slot.state == SlotState::WithDriver) return false;
    }
    return true;
  });
}

std::uint64_t StreamSession::FramesDelivered() {
  std::lock_guard<std::mutex> guard(mutex_);
  return delivered_;
}

std::uint64_t StreamSession::FramesCompleted() {
  std::lock_guard<std::mutex> guard(mutex_);
  return completed_;
}

}  // namespace devicehost
