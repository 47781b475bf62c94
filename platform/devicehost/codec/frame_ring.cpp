#include "platform/devicehost/codec/frame_ring.h"

#include <atomic>
#include <cstring>

namespace devicehost::ring {
namespace {

// The other side writes its page while this one reads it: every count goes through an atomic
// view. Reading needs no write access, but atomic_ref takes a mutable object.
template <typename Int>
Int Load(const Int& field) {
  return std::atomic_ref<Int>(const_cast<Int&>(field)).load(std::memory_order_seq_cst);
}
template <typename Int>
void Store(Int& field, Int value) {
  std::atomic_ref<Int>(field).store(value, std::memory_order_seq_cst);
}

std::uint32_t Bit(std::uint32_t slot) { return std::uint32_t{1} << slot; }

}  // namespace

Producer::Producer(HostPage& page, const ClientPage& client, std::uint32_t slots, std::uint64_t slotBytes)
    : page_(page), client_(client), slots_(slots) {
  page_ = HostPage{};
  page_.magic = kMagic;
  page_.slotCount = slots;
  page_.slotBytes = slotBytes;
}

bool Producer::Publish(Entry entry) {
  if (entry.slot >= slots_ || (outstandingSlots_ & Bit(entry.slot)) || Outstanding() >= slots_) return false;
  entry.sequence = published_;
  const std::size_t at = static_cast<std::size_t>(published_ % kEntries);
  std::memcpy(&page_.entries[at], &entry, sizeof entry);
  slotOf_[at] = entry.slot;
  outstandingSlots_ |= Bit(entry.slot);
  ++published_;
  Store(page_.published, published_);
  return true;
}

bool Producer::Reclaim(std::vector<std::uint32_t>& freed) {
  const std::uint64_t given = Load(client_.given);
  if (given < given_ || given > published_) return false;
  for (; given_ < given; ++given_) {
    const std::uint32_t slot = slotOf_[static_cast<std::size_t>(given_ % kEntries)];
    outstandingSlots_ &= ~Bit(slot);
    freed.push_back(slot);
  }
  return true;
}

void Producer::WantRelease(bool want) { Store(page_.wantsRelease, want ? 1u : 0u); }

void Producer::End(std::int32_t status) {
  // Only a failure ends delivery; the client refuses anything else as a broken page.
  Store(page_.endStatus, status < 0 ? status : static_cast<std::int32_t>(kernel::STATUS_CANCELLED));
}

bool Consumer::LayoutMatches(const HostPage& page, std::uint32_t slots, std::uint64_t slotBytes) {
  return Load(page.magic) == kMagic && Load(page.slotCount) == slots && Load(page.slotBytes) == slotBytes &&
         slots >= 1 && slots <= kEntries;
}

Consumer::Consumer(const HostPage& page, ClientPage& client, std::uint32_t slots, std::uint64_t slotBytes)
    : page_(page), client_(client), slots_(slots), slotBytes_(slotBytes) {
  Store(client_.given, std::uint64_t{0});
}

Consumer::Next Consumer::Take(Entry& entry, std::int32_t& endStatus) {
  if (broken_) return Next::Broken;
  // The end comes first: once the camera is gone, frames not yet taken are not shown.
  const std::int32_t end = Load(page_.endStatus);
  if (end != 0) {
    if (end > 0) {
      broken_ = true;
      return Next::Broken;
    }
    endStatus = end;
    return Next::Ended;
  }
  const std::uint64_t published = Load(page_.published);
  // The host cannot take a description back, nor publish more than the slots it has while the
  // client holds the rest.
  if (published < taken_ || published - given_ > slots_) {
    broken_ = true;
    return Next::Broken;
  }
  if (published == taken_) return Next::Empty;
  // A copy first: the checks hold for what is used, whatever the page says meanwhile.
  Entry copy;
  std::memcpy(&copy, &page_.entries[static_cast<std::size_t>(taken_ % kEntries)], sizeof copy);
  if (copy.sequence != taken_ || copy.slot >= slots_ || (heldSlots_ & Bit(copy.slot)) ||
      copy.dataUsed > copy.frameExtent || std::uint64_t{copy.frameExtent} > slotBytes_) {
    broken_ = true;
    return Next::Broken;
  }
  slotOf_[static_cast<std::size_t>(taken_ % kEntries)] = copy.slot;
  heldSlots_ |= Bit(copy.slot);
  ++taken_;
  entry = copy;
  return Next::Frame;
}

bool Consumer::GiveBack() {
  if (given_ == taken_) return false;
  for (; given_ < taken_; ++given_) heldSlots_ &= ~Bit(slotOf_[static_cast<std::size_t>(given_ % kEntries)]);
  Store(client_.given, given_);
  // Sequentially consistent with the host's flag: either it sees the count, or this sees its ask.
  return Load(page_.wantsRelease) != 0;
}

}  // namespace devicehost::ring
