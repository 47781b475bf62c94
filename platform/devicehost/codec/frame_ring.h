#pragma once
// The ring through which a stream's frames pass from the host to its client without a pipe
// message each: the host writes each completed frame's description into its page (the first
// page of the stream's shared memory, mapped read-only by the client) and counts it published;
// the client takes the descriptions in order, reads the frames from their slots and counts them
// given back in a page of its own, which is all the host reads from the client. Neither side
// trusts the other's page: every count and field read from it is checked against what its
// reader knows (sizes in 64 bits), and a page that breaks the rules ends the stream for its
// reader instead of steering it outside the memory.
//
// Portable: the pages are plain memory here; the host and the client map them (and add the
// events that wake the other side).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/devicehost/codec/host_protocol.h"

namespace devicehost::ring {

constexpr std::uint32_t kMagic = 0x52464844;  // "DHFR"
// A published frame keeps its slot until the client gives it back, so no more descriptions are
// outstanding than a stream has slots.
constexpr std::uint32_t kEntries = protocol::kMaxSlots;
// The host's page precedes the slots in the stream's shared memory; the client's page is a
// section of its own.
constexpr std::uint64_t kHostPageBytes = 4096;
constexpr std::uint64_t kClientPageBytes = 4096;

// The names of the stream's other objects: the stream's memory name with these appended.
constexpr std::u16string_view kClientPageSuffix = u".given";
constexpr std::u16string_view kPublishedEventSuffix = u".published";  // the host set a frame or the end
constexpr std::u16string_view kGivenEventSuffix = u".gave";           // the client gave frames back

// One published frame as the host describes it.
struct Entry {
  std::uint64_t sequence = 0;  // its place in the publishing order, from 0
  std::uint32_t slot = 0;
  std::uint32_t dataUsed = 0;
  std::uint32_t frameExtent = 0;
  std::uint32_t optionsFlags = 0;
  std::uint32_t frameFlags = 0;
  std::uint32_t reserved = 0;
  std::int64_t presentationTime = 0;
  std::int64_t duration = 0;
  std::int64_t pictureNumber = 0;
  std::int64_t dropCount = 0;
  std::uint64_t checksum = 0;  // protocol::FrameChecksum of the frame's bytes
};

// The host's page. Counts are read and written atomically; an entry is written before the
// count that publishes it.
struct alignas(8) HostPage {
  std::uint32_t magic;
  std::uint32_t slotCount;
  std::uint64_t slotBytes;
  std::uint64_t published;     // descriptions published so far
  std::int32_t endStatus;      // 0 while delivering; then the failure that ended delivery
  std::uint32_t wantsRelease;  // 1: the driver holds no buffer, so tell the host of a give-back
  Entry entries[kEntries];
};
static_assert(sizeof(HostPage) <= kHostPageBytes);

// The client's page.
struct alignas(8) ClientPage {
  std::uint64_t given;  // descriptions given back so far (every frame before that number)
};
static_assert(sizeof(ClientPage) <= kClientPageBytes);

// The host's side. The pages must stay mapped while it lives.
class Producer {
 public:
  // Lays the host page out for `slots` buffers of `slotBytes` (the caller checked both against
  // the protocol's limits).
  Producer(HostPage& page, const ClientPage& client, std::uint32_t slots, std::uint64_t slotBytes);

  // Publishes a frame in `entry.slot` (its sequence is filled in). False when the slot is
  // beyond the stream's or already published and not given back: nothing is published then.
  bool Publish(Entry entry);
  // Reads the client's count and adds the slots it gave back, in order, to `freed`. False when
  // the count is one an honest client cannot have written (behind what it gave back before, or
  // beyond what was published): nothing is freed, and the caller ends the stream.
  bool Reclaim(std::vector<std::uint32_t>& freed);
  // Asks the client to signal its next give-back (or no longer).
  void WantRelease(bool want);
  // Ends delivery with a failure status; the client sees it once it has taken what came before.
  void End(std::int32_t status);

  std::uint64_t Published() const { return published_; }
  // Frames published and not given back.
  std::uint32_t Outstanding() const { return static_cast<std::uint32_t>(published_ - given_); }

 private:
  HostPage& page_;
  const ClientPage& client_;
  const std::uint32_t slots_;
  std::uint64_t published_ = 0;
  std::uint64_t given_ = 0;
  std::array<std::uint32_t, kEntries> slotOf_{};  // the slot of each outstanding sequence
  std::uint32_t outstandingSlots_ = 0;             // bit per slot
};

// The client's side. The pages must stay mapped while it lives.
class Consumer {
 public:
  // Whether the host's page is laid out for the stream the host announced.
  static bool LayoutMatches(const HostPage& page, std::uint32_t slots, std::uint64_t slotBytes);

  Consumer(const HostPage& page, ClientPage& client, std::uint32_t slots, std::uint64_t slotBytes);

  enum class Next { Frame, Empty, Ended, Broken };
  // The next published frame (Frame, `entry` filled), none yet (Empty), the end of delivery
  // (Ended, `endStatus` a failure status), or a page that breaks the rules (Broken, and so it
  // stays). A frame's slot, size and extent lie within the stream's memory.
  Next Take(Entry& entry, std::int32_t& endStatus);
  // Gives back every frame taken. True when the host asked to be told.
  bool GiveBack();

 private:
  const HostPage& page_;
  ClientPage& client_;
  const std::uint32_t slots_;
  const std::uint64_t slotBytes_;
  std::uint64_t taken_ = 0;
  std::uint64_t given_ = 0;
  std::array<std::uint32_t, kEntries> slotOf_{};
  std::uint32_t heldSlots_ = 0;  // bit per slot taken and not given back
  bool broken_ = false;
};

}  // namespace devicehost::ring
