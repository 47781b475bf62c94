/*
 * Checks how queued JPEG frames are cut into isochronous packets, each with one header byte before
 * its payload. The tests pull packets one at a time and join the payloads again, the way a host
 * would. They cover frame boundaries, a stopped stream, injected losses and damage, and the
 * provider that supplies frames once the queue runs dry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/zentra3/iso_video.h"

namespace sim::zentra3 {
namespace {

std::vector<std::uint8_t> Frame(std::size_t length) {
  std::vector<std::uint8_t> f(length);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so lost or swapped
  // data shows in a comparison. The JPEG start and end markers then overwrite both ends, so length
  // must be at least 4.
  for (std::size_t i = 0; i < length; ++i) f[i] = static_cast<std::uint8_t>(i * 7 + 1);
  f[0] = 0xFF;
  f[1] = 0xD8;
  f[length - 2] = 0xFF;
  f[length - 1] = 0xD9;
  return f;
}

// Concatenates the payloads (bytes after the header) as the host side assembles them.
std::vector<std::uint8_t> Collect(IsoVideo& video, std::uint16_t size, int packets) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < packets; ++i) {
    const IsoPacket p = video.NextPacket(size, true);
    // Packets with no payload, such as empty or lost ones, add nothing, so asking for more packets
    // than a frame needs does no harm.
    if (p.bytes.size() >= 2) out.insert(out.end(), p.bytes.begin() + 1, p.bytes.end());
  }
  return out;
}

TEST(IsoVideoTest, FramesAreSplitIntoPacketsStartingWithTheMarker) {
  IsoVideo video;
  const std::vector<std::uint8_t> first = Frame(2500), second = Frame(11);
  video.QueueFrame(first);
  video.QueueFrame(second);
  // 2500 bytes in 1022-byte payloads: 1022, 1022, 456; then the second frame in one packet.
  const std::size_t expectedSizes[] = {1023, 1023, 457, 12, 0};
  std::vector<IsoPacket> packets;
  for (std::size_t expected : expectedSizes) {
    packets.push_back(video.NextPacket(1023, true));
    EXPECT_EQ(packets.back().bytes.size(), expected);
  }
  EXPECT_EQ(packets[0].bytes[1], 0xFF);
  EXPECT_EQ(packets[0].bytes[2], 0xD8);
  EXPECT_EQ(packets[3].bytes[1], 0xFF);
  EXPECT_EQ(packets[3].bytes[2], 0xD8);
  std::vector<std::uint8_t> joined;
  for (int i = 0; i < 3; ++i) joined.insert(joined.end(), packets[i].bytes.begin() + 1, packets[i].bytes.end());
  EXPECT_EQ(joined, first);
  EXPECT_EQ(video.FramesSent(), 2);
}

TEST(IsoVideoTest, NothingFlowsWhileTheStreamIsOffOrThePacketHasNoRoom) {
  IsoVideo video;
  video.QueueFrame(Frame(100));
  EXPECT_TRUE(video.NextPacket(1023, false).bytes.empty());
  EXPECT_TRUE(video.NextPacket(0, true).bytes.empty());
  EXPECT_EQ(video.QueuedFrames(), 1u);
  // The two empty answers took nothing from the queue, so the frame still comes out whole from its
  // first byte.
  EXPECT_EQ(Collect(video, 1023, 1), Frame(100));
}

TEST(IsoVideoTest, LostPacketsAndSpoiledFrames) {
  IsoVideo video;
  video.QueueFrame(Frame(300));
  // The 173 bytes left after the loss arrive as 127 and 46, and the third packet collected is
  // empty.
  video.LosePackets(1);
  const IsoPacket lost = video.NextPacket(128, true);
  EXPECT_TRUE(lost.lost);
  EXPECT_TRUE(lost.bytes.empty());
  // The lost packet's bytes are gone: the rest of the frame is 300 - 127 bytes.
  EXPECT_EQ(Collect(video, 128, 3).size(), 300u - 127u);

  video.SpoilFrames(1);
  video.QueueFrame(Frame(50));
  video.QueueFrame(Frame(50));
  const std::vector<std::uint8_t> spoiled = Collect(video, 128, 1);
  ASSERT_EQ(spoiled.size(), 50u);
  // Spoiling keeps the frame's length but not its end marker, and a count of 1 leaves the next
  // frame intact.
  EXPECT_NE(spoiled[49], 0xD9);
  EXPECT_EQ(Collect(video, 128, 1), Frame(50));
}

TEST(IsoVideoTest, ProviderFeedsFramesWhenTheQueueIsEmpty) {
  IsoVideo video;
  int asked = 0;
  video.SetFrameProvider([&]() -> std::optional<std::vector<std::uint8_t>> {
    ++asked;
    return Frame(20);
  });
  video.QueueFrame(Frame(30));
  EXPECT_EQ(Collect(video, 1023, 1).size(), 30u);
  // While a queued frame is there the provider is not called; the next packet, with the queue
  // empty, asks it once.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Collect(video, 1023, 1).size(), 20u);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace sim::zentra3
