#include "sim/zentra5/testsupport/payload_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace uvc_reading {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kEoh = 0x80;

// A payload in the class's form with the header fields its flags announce.
Bytes Payload(std::uint8_t flags, Bytes data, std::uint32_t pts = 0, std::uint32_t clock = 0, std::uint16_t sof = 0) {
  Bytes p = {0, flags};
  if (flags & 0x04) {
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(pts >> (8 * i)));
  }
  if (flags & 0x08) {
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(clock >> (8 * i)));
    p.push_back(static_cast<std::uint8_t>(sof & 0xFF));
    p.push_back(static_cast<std::uint8_t>(sof >> 8));
  }
  p[0] = static_cast<std::uint8_t>(p.size());
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

TEST(PayloadReader, FramesFollowFrameIdAndEndOfFrame) {
  PayloadReader reader;
  reader.Packet(Payload(kEoh | 0x0C, {}, 0, 100, 1));  // a header between frames
  reader.Packet(Payload(kEoh | 0x0D, {1, 2}, 7, 200, 2));
  reader.Packet(Payload(kEoh | 0x0D, {3}, 7, 300, 3));
  reader.Packet(Payload(kEoh | 0x0F, {4}, 7, 400, 4));
  reader.Packet(Payload(kEoh | 0x0D, {}, 0, 500, 5));  // header after the end, same id
  reader.Packet(Payload(kEoh | 0x0C, {5, 6}, 9, 600, 6));
  reader.Packet(Payload(kEoh | 0x0C, {7}, 9, 700, 7));
  // The id toggles without an end of frame: the frame before is cut off, not whole.
  reader.Packet(Payload(kEoh | 0x01, {8}));
  reader.Packet(Payload(kEoh | 0x03, {}));  // an end of frame in a header alone
  const std::vector<ReadFrame> frames = reader.TakeFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].bytes, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(frames[0].fid, 1);
  EXPECT_TRUE(frames[0].Whole());
  EXPECT_EQ(frames[0].pts, 7u);
  EXPECT_FALSE(frames[0].ptsVaries);
  ASSERT_EQ(frames[0].clocks.size(), 3u);
  EXPECT_EQ(frames[0].clocks[2].deviceClock, 400u);
  EXPECT_EQ(frames[0].clocks[2].busFrame, 4);
  EXPECT_EQ(frames[1].bytes, (Bytes{5, 6, 7}));
  EXPECT_FALSE(frames[1].endOfFrame);
  EXPECT_FALSE(frames[1].Whole());
  EXPECT_EQ(frames[2].bytes, (Bytes{8}));
  EXPECT_TRUE(frames[2].Whole());
  EXPECT_FALSE(frames[2].pts);
  EXPECT_EQ(reader.MalformedPayloads(), 0);
}

TEST(PayloadReader, HeadersThatBreakTheRulesSpoilTheirFrame) {
  struct Case {
    const char* what;
    Bytes packet;
  };
  Bytes tooLong = Payload(kEoh | 0x01, {9});
  tooLong[0] = static_cast<std::uint8_t>(tooLong.size() + 1);  // one byte more than the packet
  Bytes shortForItsFields = Payload(kEoh | 0x01, {9, 9, 9, 9});
  shortForItsFields[1] |= 0x04;  // announces a time stamp the header has no room for
  const Case cases[] = {
      {"header length 0", {0, kEoh | 0x01, 9}},
      {"header length 1", {1, kEoh | 0x01, 9}},
      {"header longer than the packet", tooLong},
      {"time stamp announced but missing", shortForItsFields},
      {"no end of header", Payload(0x01, {9})},
  };
  for (const Case& c : cases) {
    PayloadReader reader;
    reader.Packet(Payload(kEoh | 0x01, {1}));
    reader.Packet(c.packet);
    reader.Packet(Payload(kEoh | 0x03, {2}));
    const std::vector<ReadFrame> frames = reader.TakeFrames();
    ASSERT_EQ(frames.size(), 1u) << c.what;
    EXPECT_EQ(frames[0].bytes, (Bytes{1, 2})) << c.what;
    EXPECT_TRUE(frames[0].missing) << c.what;
    EXPECT_FALSE(frames[0].Whole()) << c.what;
    EXPECT_EQ(reader.MalformedPayloads(), 1) << c.what;
  }
}

TEST(PayloadReader, ErrorStillAndVaryingTimeStampsAreKeptPerFrame) {
  PayloadReader reader;
  reader.Packet(Payload(kEoh | 0x05, {1}, 10));
  reader.Packet(Payload(kEoh | 0x45, {2}, 10));  // error
  reader.Packet(Payload(kEoh | 0x07, {3}, 10));
  reader.Packet(Payload(kEoh | 0x24, {4}, 20));  // still image
  reader.Packet(Payload(kEoh | 0x06, {5}, 21));  // another time stamp within the frame
  const std::vector<ReadFrame> frames = reader.TakeFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(frames[0].error);
  EXPECT_FALSE(frames[0].still);
  EXPECT_FALSE(frames[0].Whole());
  EXPECT_TRUE(frames[1].still);
  EXPECT_FALSE(frames[1].error);
  EXPECT_TRUE(frames[1].ptsVaries);
  EXPECT_TRUE(frames[1].Whole()) << "a varying time stamp does not spoil the data";
}

TEST(PayloadReader, LostPacketsMarkTheFrameTheyMayHaveHeld) {
  PayloadReader reader;
  reader.Packet(Payload(kEoh | 0x01, {1}));
  reader.LostPacket();  // inside frame 1
  reader.Packet(Payload(kEoh | 0x03, {3}));
  reader.LostPacket();  // between frames: it may have held the next frame's start
  reader.Packet(Payload(kEoh | 0x02, {4}));
  reader.Packet(Payload(kEoh | 0x01, {5}));
  reader.Packet(Payload(kEoh | 0x01, {6}));
  reader.LostPacket();  // the end of frame 3: frame 3 never ends by itself
  reader.Packet(Payload(kEoh | 0x00, {7}));
  reader.End();
  const std::vector<ReadFrame> frames = reader.TakeFrames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_TRUE(frames[0].missing);
  EXPECT_TRUE(frames[0].endOfFrame);
  EXPECT_TRUE(frames[1].missing);
  EXPECT_EQ(frames[2].bytes, (Bytes{5, 6}));
  EXPECT_TRUE(frames[2].missing);
  EXPECT_FALSE(frames[2].endOfFrame);
  EXPECT_EQ(frames[3].bytes, (Bytes{7}));
  EXPECT_FALSE(frames[3].endOfFrame) << "ended by the stream's end";
  EXPECT_FALSE(frames[3].missing);
}

TEST(PayloadReader, DataAfterEndOfFrameUnderTheSameIdBelongsToNoFrame) {
  PayloadReader reader;
  reader.Packet(Payload(kEoh | 0x03, {1}));
  reader.Packet(Payload(kEoh | 0x01, {2}));
  reader.Packet(Payload(kEoh | 0x02, {3}));
  const std::vector<ReadFrame> frames = reader.TakeFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].bytes, (Bytes{3}));
  EXPECT_EQ(reader.MalformedPayloads(), 1);
}

TEST(PayloadReader, ShortHeadersAreValidUnderTheClassRules) {
  // A header of 2 bytes (no time stamps) and one of 11 are lawful; what the camera's driver
  // requires (12 bytes) is its own rule.
  PayloadReader reader;
  reader.Packet(Bytes{2, kEoh | 0x01, 0xFF, 0xD8});
  reader.Packet(Payload(kEoh | 0x0B, {0xFF, 0xD9}, 0, 5, 6));  // 8-byte header: clock only
  const std::vector<ReadFrame> frames = reader.TakeFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].bytes, (Bytes{0xFF, 0xD8, 0xFF, 0xD9}));
  EXPECT_TRUE(frames[0].Whole());
}

}  // namespace
}  // namespace uvc_reading
