#include "platform/devicehost/host/StreamSession.h"

#include <span>

namespace devicehost {

using namespace kernel;
using kernel::NTSTATUS;
using kernel::stream::StreamRequestBlock;

namespace {

// A section of our own: one that already has the name is someone else's, not ours to use.
bool MakeSection(const std::wstring& name, std::uint64_t bytes, HANDLE& mapping, std::uint8_t*& view) {
  mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                               static_cast<DWORD>(bytes), name.c_str());
  if (!mapping) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    mapping = nullptr;
    return false;
  }
  view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(bytes)));
  return view != nullptr;
}

// An auto-reset event of our own, for the one waiter on the other side.
HANDLE MakeEvent(const std::wstring& name) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
  if (event && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(event);
    return nullptr;
  }
  return event;
}

std::wstring Named(const std::wstring& base, std::u16string_view suffix) {
  return base + std::wstring(suffix.begin(), suffix.end());
}

}  // namespace

struct StreamSession::Handles {
  HANDLE mapping = nullptr;
  std::uint8_t* view = nullptr;
  HANDLE clientMapping = nullptr;
  std::uint8_t* clientView = nullptr;
  HANDLE published = nullptr;
  HANDLE given = nullptr;

  void Close() {
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
    if (clientView) UnmapViewOfFile(clientView);
    if (clientMapping) CloseHandle(clientMapping);
    if (published) CloseHandle(published);
    if (given) CloseHandle(given);
  }
};

std::shared_ptr<StreamSession> StreamSession::Create(const std::wstring& memoryName, std::uint32_t slots,
                                                     std::uint64_t slotBytes, HANDLE wake) {
  if (slots < 1 || slots > protocol::kMaxSlots || slotBytes < 1 || slotBytes > protocol::kMaxSlotBytes) return nullptr;
  const std::uint64_t bytes = ring::kHostPageBytes + std::uint64_t{slots} * slotBytes;
  if (bytes > ring::kHostPageBytes + protocol::kMaxStreamMemory) return nullptr;
  Handles h;
  if (!MakeSection(memoryName, bytes, h.mapping, h.view) ||
      !MakeSection(Named(memoryName, ring::kClientPageSuffix), ring::kClientPageBytes, h.clientMapping, h.clientView) ||
      !(h.published = MakeEvent(Named(memoryName, ring::kPublishedEventSuffix))) ||
      !(h.given = MakeEvent(Named(memoryName, ring::kGivenEventSuffix)))) {
    h.Close();
    return nullptr;
  }
  return std::shared_ptr<StreamSession>(new StreamSession(memoryName, h, slots, slotBytes, wake));
}

StreamSession::StreamSession(std::wstring name, Handles handles, std::uint32_t slots, std::uint64_t slotBytes, HANDLE wake)
    : name_(std::move(name)),
      mapping_(handles.mapping),
      view_(handles.view),
      clientMapping_(handles.clientMapping),
      clientView_(handles.clientView),
      published_(handles.published),
      given_(handles.given),
      wake_(wake),
      slots_(slots),
      slotBytes_(slotBytes),
      slot_(slots) {
  ring_.emplace(*reinterpret_cast<ring::HostPage*>(view_), *reinterpret_cast<const ring::ClientPage*>(clientView_),
                slots_, slotBytes_);
}

StreamSession::~StreamSession() {
  ring_.reset();
  Handles{mapping_, view_, clientMapping_, clientView_, published_, given_}.Close();
}

void StreamSession::SetRunning(bool running) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!ended_) running_ = running;
}

void StreamSession::ReclaimLocked() {
  if (ended_) return;
  std::vector<std::uint32_t> freed;
  if (!ring_->Reclaim(freed)) {
    // The client wrote a count it cannot have: its stream ends rather than free a buffer it
    // may still be reading, or one the driver holds.
    EndLocked(STATUS_DEVICE_DATA_ERROR);
    return;
  }
  for (std::uint32_t index : freed) {
    if (slot_[index].state == SlotState::Published) slot_[index].state = SlotState::Free;
  }
}

std::vector<std::pair<std::shared_ptr<StreamRequestBlock>, std::function<void(StreamRequestBlock&)>>>
StreamSession::TakeFreeSlots() {
  std::vector<std::pair<std::shared_ptr<StreamRequestBlock>, std::function<void(StreamRequestBlock&)>>> reads;
  std::lock_guard<std::mutex> guard(mutex_);
  auto take = [&] {
    if (!running_ || ended_) return;
    for (std::uint32_t i = 0; i < slots_; ++i) {
      Slot& slot = slot_[i];
      if (slot.state != SlotState::Free) continue;
      slot.state = SlotState::WithDriver;
      slot.header = {};
      slot.header.Data = view_ + static_cast<std::size_t>(ring::kHostPageBytes + std::uint64_t{i} * slotBytes_);
      slot.header.FrameExtent = static_cast<std::uint32_t>(slotBytes_);
      auto srb = std::make_shared<StreamRequestBlock>();
      srb->Command = kernel::stream::SrbCommand::Read;
      srb->Buffers = {&slot.header};
      // The completion holds the session, so its memory outlives every read the driver holds.
      reads.emplace_back(srb, [self = shared_from_this(), i](StreamRequestBlock& done) { self->Completed(i, done); });
    }
  };
  auto driverHoldsAny = [&] {
    for (const Slot& slot : slot_) {
      if (slot.state == SlotState::WithDriver) return true;
    }
    return false;
  };
  ReclaimLocked();
  take();
  if (ended_) return reads;
  if (reads.empty() && running_ && !driverHoldsAny()) {
    // The client holds every buffer: it is asked to signal its next give-back. Reclaiming once
    // more after asking catches a give-back that came before it could see the ask.
    ring_->WantRelease(true);
    ReclaimLocked();
    take();
  }
  if (!reads.empty() || driverHoldsAny() || !running_) ring_->WantRelease(false);
  return reads;
}

void StreamSession::Completed(std::uint32_t index, const StreamRequestBlock& srb) {
  // The buffer is the driver's no more and not yet published: nobody else touches its bytes.
  const kernel::stream::StreamHeader header = slot_[index].header;
  NTSTATUS status = srb.Status;
  // The driver's count is believed only within the buffer it was given.
  if (header.DataUsed > header.FrameExtent) status = STATUS_DEVICE_DATA_ERROR;
  const bool frame = NT_SUCCESS(status) && header.DataUsed > 0;
  ring::Entry entry;
  if (frame) {
    entry.slot = index;
    entry.dataUsed = header.DataUsed;
    entry.frameExtent = header.FrameExtent;
    entry.optionsFlags = header.OptionsFlags;
    entry.frameFlags = header.FrameInfo.dwFrameFlags;
    entry.presentationTime = header.PresentationTime.Time;
    entry.duration = header.Duration;
    entry.pictureNumber = header.FrameInfo.PictureNumber;
    entry.dropCount = header.FrameInfo.DropCount;
    entry.checksum = protocol::FrameChecksum(std::span<const std::uint8_t>(header.Data, header.DataUsed));
  }
  {
    std::lock_guard<std::mutex> guard(mutex_);
    Slot& slot = slot_[index];
    slot.state = SlotState::Free;
    if (frame) {
      ++completed_;
      if (!ended_ && ring_->Publish(entry)) {
        slot.state = SlotState::Published;
        SetEvent(published_);
      }
    } else if (status == STATUS_DEVICE_NOT_CONNECTED || status == STATUS_NO_SUCH_DEVICE) {
      EndLocked(status);
    }
    changed_.notify_all();
  }
  // The client may have given buffers back, and one that came back empty goes out again. A
  // failed read waits for the pump's next round instead: a driver that fails every read at
  // once would otherwise keep the pump spinning.
  if (NT_SUCCESS(status)) SetEvent(wake_);
}

void StreamSession::End(NTSTATUS status) {
  std::lock_guard<std::mutex> guard(mutex_);
  EndLocked(status);
}

void StreamSession::EndLocked(NTSTATUS status) {
  if (ended_) return;
  ended_ = true;
  running_ = false;
  ring_->End(static_cast<std::int32_t>(status));
  SetEvent(published_);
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
  return ring_->Published();
}

std::uint64_t StreamSession::FramesCompleted() {
  std::lock_guard<std::mutex> guard(mutex_);
  return completed_;
}

}  // namespace devicehost
