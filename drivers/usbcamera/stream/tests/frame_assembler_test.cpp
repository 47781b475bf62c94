/*
 * Drives the frame assembler by hand, one packet at a time, and checks which read each payload
 * ends up in. A test queues reads, feeds packets through one of the two helpers, then compares the
 * raw buffers and the lists the assembler hands back. A frame has no end mark here: it completes
 * only when the next frame's start packet arrives, so a test that expects a completed read feeds
 * one start more.
 */
#include "drivers/usbcamera/stream/frame_assembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace usbcamera {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::shared_ptr<StreamRead> Read(std::size_t rawSize = 16) {
  auto read = std::make_shared<StreamRead>();
  read->raw.assign(rawSize, 0);
  return read;
}

// A packet with header byte 0; frame starts carry FF D8 first.
void Feed(FrameAssembler& assembler, const Bytes& payload, bool start) {
  // The packet class passed below leaves the payload offset at its default of 1, which is why
  // exactly one header byte goes in front.
  Bytes packet = {0x00};
  packet.insert(packet.end(), payload.begin(), payload.end());
  assembler.OnPacket({payload.size(), start}, packet);
}

Bytes Collected(const StreamRead& read) {
  // Only the first `bytes` of the raw buffer were collected; the rest is still the zero fill from
  // Read, so comparing the whole buffer would fail.
  return Bytes(read.raw.begin(), read.raw.begin() + static_cast<std::ptrdiff_t>(read.bytes));
}

TEST(FrameAssembler, AFrameStartCompletesTheReadInProgressAndTakesTheNext) {
  FrameAssembler assembler;
  auto first = Read(), second = Read();
  assembler.QueueRead(first);
  assembler.QueueRead(second);
  Feed(assembler, {0xFF, 0xD8, 1}, true);
  Feed(assembler, {2, 3}, false);
  Feed(assembler, {}, false);  // an empty packet adds nothing
  EXPECT_TRUE(assembler.TakeCompleted().empty());
  Feed(assembler, {0xFF, 0xD8, 9}, true);
  const auto completed = assembler.TakeCompleted();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], first);
  EXPECT_EQ(Collected(*first), (Bytes{0xFF, 0xD8, 1, 2, 3}));
  // The empty packet is not counted, and the second start packet belongs to the next read.
  EXPECT_EQ(first->packets, 2);
  EXPECT_EQ(Collected(*second), (Bytes{0xFF, 0xD8, 9}));
}

TEST(FrameAssembler, FramesAreLostWhileNoReadIsPendingAndAReadWaitsForTheNextStart) {
  FrameAssembler assembler;
  Feed(assembler, {0xFF, 0xD8, 1}, true);
  Feed(assembler, {2}, false);
  auto read = Read();
  assembler.QueueRead(read);
  Feed(assembler, {3}, false);  // the rest of a frame that started before the read
  EXPECT_FALSE(assembler.HasReadInProgress());
  Feed(assembler, {0xFF, 0xD8, 4}, true);
  Feed(assembler, {5}, false);
  EXPECT_EQ(Collected(*read), (Bytes{0xFF, 0xD8, 4, 5}));
}

TEST(FrameAssembler, PayloadsThatDoNotFitAreDropped) {
  FrameAssembler assembler;
  auto read = Read(6);
  assembler.QueueRead(read);
  Feed(assembler, {0xFF, 0xD8, 1, 2}, true);
  Feed(assembler, {3, 4, 5}, false);  // would make 7
  Feed(assembler, {6, 7}, false);     // fits exactly
  EXPECT_EQ(Collected(*read), (Bytes{0xFF, 0xD8, 1, 2, 6, 7}));
  // The first read is full but still in progress; the next start completes it and moves on to this
  // one.
  auto small = Read(2);
  assembler.QueueRead(small);
  Feed(assembler, {0xFF, 0xD8, 1}, true);  // even the first payload does not fit
  EXPECT_EQ(small->bytes, 0u);
  EXPECT_EQ(assembler.TakeCompleted().size(), 1u);
}

TEST(FrameAssembler, ReadsCanBeTakenOutWhereverTheyAre) {
  FrameAssembler assembler;
  auto a = Read(), b = Read(), c = Read();
  assembler.QueueRead(a);
  assembler.QueueRead(b);
  assembler.QueueRead(c);
  Feed(assembler, {0xFF, 0xD8}, true);  // a in progress
  EXPECT_TRUE(assembler.Remove(*b));
  EXPECT_FALSE(assembler.Remove(*b));
  EXPECT_TRUE(assembler.Remove(*a));
  EXPECT_FALSE(assembler.HasReadInProgress());
  const auto all = assembler.TakeAll();
  ASSERT_EQ(all.size(), 1u);
  // Only c is left: b was removed while it waited and a while it was being filled.
  EXPECT_EQ(all[0], c);
  EXPECT_EQ(assembler.PendingReads(), 0u);
}

TEST(FrameAssembler, ARequeuedReadWaitsForAFreshFrame) {
  FrameAssembler assembler;
  auto first = Read(), second = Read();
  assembler.QueueRead(first);
  assembler.QueueRead(second);
  Feed(assembler, {0xFF, 0xD8, 1}, true);
  assembler.RequeueReadInProgress();
  EXPECT_FALSE(assembler.HasReadInProgress());
  EXPECT_EQ(assembler.PendingReads(), 2u);
  Feed(assembler, {0xFF, 0xD8, 7}, true);
  // The requeued read went back to the head, so this start has no read to complete; it hands
  // `first` out again, filled from offset 0 without the old 1.
  EXPECT_TRUE(assembler.TakeCompleted().empty());
  EXPECT_EQ(Collected(*first), (Bytes{0xFF, 0xD8, 7}));
}

// A packet with a 12-byte header, as a video-class camera sends it.
void FeedWithHeader(FrameAssembler& assembler, const Bytes& payload, bool start, bool damaged = false) {
  Bytes packet(12, 0xEE);
  packet.insert(packet.end(), payload.begin(), payload.end());
  assembler.OnPacket({payload.size(), start, 12, damaged}, packet);
}

TEST(FrameAssembler, ARefusedFrameLeavesItsReadForTheNextFrame) {
  FrameAssembler assembler;
  std::vector<std::pair<Bytes, bool>> checked;
  // Frames of at least three bytes with no damaged payload complete their read.
  assembler.SetFrameCheck([&](std::span<const std::uint8_t> frame, bool damaged) {
    // The bytes are copied because a refused frame's read is filled again by the next frame.
    checked.emplace_back(Bytes(frame.begin(), frame.end()), damaged);
    return frame.size() >= 3 && !damaged;
  });
  auto first = Read(), second = Read();
  assembler.QueueRead(first);
  assembler.QueueRead(second);
  FeedWithHeader(assembler, {0xFF, 0xD8}, true);   // too short
  FeedWithHeader(assembler, {0xFF, 0xD8, 1}, true);
  FeedWithHeader(assembler, {2}, false, true);      // damaged
  FeedWithHeader(assembler, {0xFF, 0xD8, 5}, true);
  FeedWithHeader(assembler, {0xFF, 0xD8, 7}, true);
  const auto completed = assembler.TakeCompleted();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], first);  // the refused frames' read took the next one each time
  EXPECT_EQ(Collected(*first), (Bytes{0xFF, 0xD8, 5}));
  EXPECT_EQ(Collected(*second), (Bytes{0xFF, 0xD8, 7}));
  // Three checks for four starts: the first start has no frame before it, and the last frame is
  // never followed by another. The third entry shows that the damage mark does not carry over to
  // the next frame.
  EXPECT_EQ(checked, (std::vector<std::pair<Bytes, bool>>{
                         {{0xFF, 0xD8}, false}, {{0xFF, 0xD8, 1, 2}, true}, {{0xFF, 0xD8, 5}, false}}));
}

TEST(FrameAssembler, AHeaderLongerThanThePacketCarriesNothing) {
  FrameAssembler assembler;
  auto read = Read();
  assembler.QueueRead(read);
  FeedWithHeader(assembler, {0xFF, 0xD8}, true);
  // Eight bytes cannot hold the 12-byte header, so nothing is added although the class claims a
  // payload of 5.
  assembler.OnPacket({5, false, 12, false}, Bytes(8, 1));
  // Here 14 - 12 leaves 2 bytes, so the claimed 5 is cut down to what the packet really holds.
  assembler.OnPacket({5, false, 12, false}, Bytes(14, 2));
  EXPECT_EQ(Collected(*read), (Bytes{0xFF, 0xD8, 2, 2}));
}

}  // namespace
}  // namespace usbcamera
