// The stream's frame ring: frames pass in order and their slots come back for reuse, and each
// side refuses a peer page that breaks the rules (counts, slots, sizes) instead of following it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/devicehost/codec/frame_ring.h"

namespace devicehost::ring {
namespace {

constexpr std::uint32_t kSlots = 3;
constexpr std::uint64_t kSlotBytes = 1000;

Entry FrameIn(std::uint32_t slot, std::uint32_t used = 900) {
  Entry e;
  e.slot = slot;
  e.dataUsed = used;
  e.frameExtent = static_cast<std::uint32_t>(kSlotBytes);
  e.presentationTime = 100 * slot;
  e.checksum = 0x1122334455667788ull + slot;
  return e;
}

// Both pages and both sides, as one stream has them.
struct Stream {
  std::unique_ptr<HostPage> host = std::make_unique<HostPage>();
  std::unique_ptr<ClientPage> client = std::make_unique<ClientPage>();
  Producer producer{*host, *client, kSlots, kSlotBytes};
  Consumer consumer{*host, *client, kSlots, kSlotBytes};

  Consumer::Next Take(Entry& e) {
    std::int32_t end = 0;
    return consumer.Take(e, end);
  }
};

TEST(FrameRingTest, FramesPassInOrderAndTheirSlotsComeBack) {
  Stream s;
  EXPECT_TRUE(Consumer::LayoutMatches(*s.host, kSlots, kSlotBytes));
  EXPECT_FALSE(Consumer::LayoutMatches(*s.host, kSlots + 1, kSlotBytes));
  EXPECT_FALSE(Consumer::LayoutMatches(*s.host, kSlots, kSlotBytes * 2));
  Entry e;
  EXPECT_EQ(s.Take(e), Consumer::Next::Empty);
  std::vector<std::uint32_t> freed;
  // Many rounds, so that the ring's places and the slots are each used many times.
  std::uint32_t next = 0;
  for (std::uint64_t round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(s.producer.Publish(FrameIn(next)));
    ASSERT_TRUE(s.producer.Publish(FrameIn((next + 1) % kSlots)));
    ASSERT_EQ(s.Take(e), Consumer::Next::Frame);
    EXPECT_EQ(e.sequence, 2 * round);
    EXPECT_EQ(e.slot, next);
    EXPECT_EQ(e.checksum, 0x1122334455667788ull + next);
    ASSERT_EQ(s.Take(e), Consumer::Next::Frame);
    EXPECT_EQ(e.slot, (next + 1) % kSlots);
    EXPECT_EQ(s.Take(e), Consumer::Next::Empty);
    // Nothing comes back before the client gives it.
    freed.clear();
    ASSERT_TRUE(s.producer.Reclaim(freed));
    EXPECT_TRUE(freed.empty());
    EXPECT_FALSE(s.consumer.GiveBack());  // the host did not ask to be told
    ASSERT_TRUE(s.producer.Reclaim(freed));
    EXPECT_EQ(freed, (std::vector<std::uint32_t>{next, (next + 1) % kSlots}));
    EXPECT_EQ(s.producer.Outstanding(), 0u);
    next = (next + 2) % kSlots;
  }
  EXPECT_EQ(s.producer.Published(), 80u);
}

TEST(FrameRingTest, TheHostPublishesNoSlotTwiceNorBeyondTheStream) {
  Stream s;
  ASSERT_TRUE(s.producer.Publish(FrameIn(1)));
  EXPECT_FALSE(s.producer.Publish(FrameIn(1)));  // still the client's
  EXPECT_FALSE(s.producer.Publish(FrameIn(kSlots)));
  Entry e;
  ASSERT_EQ(s.Take(e), Consumer::Next::Frame);
  EXPECT_EQ(s.Take(e), Consumer::Next::Empty);
  s.consumer.GiveBack();
  std::vector<std::uint32_t> freed;
  ASSERT_TRUE(s.producer.Reclaim(freed));
  EXPECT_TRUE(s.producer.Publish(FrameIn(1)));  // given back, it is reused
}

TEST(FrameRingTest, TheEndComesBeforeFramesNotTakenAndOnlyAsAFailure) {
  Stream s;
  ASSERT_TRUE(s.producer.Publish(FrameIn(0)));
  s.producer.End(static_cast<std::int32_t>(kernel::STATUS_DEVICE_NOT_CONNECTED));
  Entry e;
  std::int32_t end = 0;
  EXPECT_EQ(s.consumer.Take(e, end), Consumer::Next::Ended);
  EXPECT_EQ(end, static_cast<std::int32_t>(kernel::STATUS_DEVICE_NOT_CONNECTED));
  Stream t;
  t.producer.End(0);  // a success is no end: it becomes a cancel
  EXPECT_EQ(t.consumer.Take(e, end), Consumer::Next::Ended);
  EXPECT_EQ(end, static_cast<std::int32_t>(kernel::STATUS_CANCELLED));
}

// A host page that breaks the rules, as a faulty or hostile host might write it: the client
// takes nothing from it, and never again.
TEST(FrameRingTest, TheClientRefusesABrokenHostPage) {
  struct Case {
    const char* what;
    std::function<void(HostPage&)> spoil;
  };
  const std::vector<Case> cases = {
      {"count taken back", [](HostPage& p) { p.published = 0; }},
      {"more published than slots", [](HostPage& p) { p.published = kSlots + 1; }},
      {"count near 2^64", [](HostPage& p) { p.published = ~std::uint64_t{0}; }},
      {"sequence out of order", [](HostPage& p) { p.entries[1].sequence = 7; }},
      {"slot beyond the stream", [](HostPage& p) { p.entries[1].slot = kSlots; }},
      {"slot near 2^32", [](HostPage& p) { p.entries[1].slot = 0xFFFFFFFF; }},
      {"slot the client still holds", [](HostPage& p) { p.entries[1].slot = 0; }},
      {"data beyond the extent", [](HostPage& p) { p.entries[1].dataUsed = p.entries[1].frameExtent + 1; }},
      {"extent beyond the slot", [](HostPage& p) {
         p.entries[1].frameExtent = static_cast<std::uint32_t>(kSlotBytes + 1);
         p.entries[1].dataUsed = 10;
       }},
      {"extent near 2^32", [](HostPage& p) {
         p.entries[1].frameExtent = 0xFFFFFFFF;
         p.entries[1].dataUsed = 0xFFFFFFFF;
       }},
      {"success as an end", [](HostPage& p) { p.endStatus = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream s;
    ASSERT_TRUE(s.producer.Publish(FrameIn(0)));
    Entry e;
    ASSERT_EQ(s.Take(e), Consumer::Next::Frame);
    ASSERT_TRUE(s.producer.Publish(FrameIn(1)));
    c.spoil(*s.host);
    EXPECT_EQ(s.Take(e), Consumer::Next::Broken);
    // Put right again, the page is not believed any more.
    ASSERT_TRUE(s.producer.Publish(FrameIn(2)));
    EXPECT_EQ(s.Take(e), Consumer::Next::Broken);
  }
  // A page laid out for another stream is refused before any frame.
  HostPage foreign{};
  EXPECT_FALSE(Consumer::LayoutMatches(foreign, kSlots, kSlotBytes));
  foreign.magic = kMagic;
  foreign.slotCount = kEntries + 1;
  foreign.slotBytes = kSlotBytes;
  EXPECT_FALSE(Consumer::LayoutMatches(foreign, kEntries + 1, kSlotBytes));
}

// A client page that breaks the rules: the host frees nothing on its word.
TEST(FrameRingTest, TheHostRefusesABrokenClientCount) {
  const std::uint64_t counts[] = {3, 4, ~std::uint64_t{0}};  // beyond the two published
  for (std::uint64_t count : counts) {
    SCOPED_TRACE(count);
    Stream s;
    ASSERT_TRUE(s.producer.Publish(FrameIn(0)));
    ASSERT_TRUE(s.producer.Publish(FrameIn(1)));
    s.client->given = count;
    std::vector<std::uint32_t> freed;
    EXPECT_FALSE(s.producer.Reclaim(freed));
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(s.producer.Outstanding(), 2u);
  }
  // A count taken back after a give-back.
  Stream s;
  ASSERT_TRUE(s.producer.Publish(FrameIn(0)));
  ASSERT_TRUE(s.producer.Publish(FrameIn(1)));
  s.client->given = 2;
  std::vector<std::uint32_t> freed;
  ASSERT_TRUE(s.producer.Reclaim(freed));
  s.client->given = 1;
  freed.clear();
  EXPECT_FALSE(s.producer.Reclaim(freed));
  EXPECT_TRUE(freed.empty());
}

TEST(FrameRingTest, AGiveBackIsSignalledWhenTheHostAsks) {
  Stream s;
  ASSERT_TRUE(s.producer.Publish(FrameIn(0)));
  Entry e;
  ASSERT_EQ(s.Take(e), Consumer::Next::Frame);
  s.producer.WantRelease(true);
  EXPECT_TRUE(s.consumer.GiveBack());
  EXPECT_FALSE(s.consumer.GiveBack());  // nothing more to give
  ASSERT_TRUE(s.producer.Publish(FrameIn(1)));
  ASSERT_EQ(s.Take(e), Consumer::Next::Frame);
  s.producer.WantRelease(false);
  EXPECT_FALSE(s.consumer.GiveBack());
}

}  // namespace
}  // namespace devicehost::ring
