// The Zentra5 packet routine and frame acceptance, case by case.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/zentra5/stream/payload_rules.h"

namespace zentra5 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a packet whose declared header length (byte 0) is independent of the header bytes really
// present, so a case can make the two disagree: Packet(2, 0, ...) still puts 12 bytes before the
// payload. The size checks let headerBytes be 0 or 1 without writing past the end.
Bytes Packet(std::uint8_t headerLength, std::uint8_t flags, Bytes payload, std::size_t headerBytes = 12) {
  Bytes p(headerBytes, 0);
  if (!p.empty()) p[0] = headerLength;
  if (p.size() > 1) p[1] = flags;
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

TEST(Zentra5Packets, PayloadStartAndFlags) {
  struct Case {
    const char* name;
    Bytes packet;
    bool motion;
    PacketClass expected;
  };
  // Expected values are payload length, starts a frame, motion still, damaged. The first packet is
  // 11 bytes of value 12, so it declares a header longer than itself and comes back all empty.
  // Flag 0x20 yields a motion still only when motion is on and the payload starts with FF D8: the
  // D8 FF C4 start and the mid-frame packet carry the flag but give none.
  const Case cases[] = {
      {"11 bytes", Bytes(11, 12), false, {}},
      {"header length 2", Packet(2, 0, {0xFF, 0xD8, 0x00}), false, {}},
      {"header alone", Packet(12, 0, {}), false, {0, false, false, false}},
      {"FF D8 starts", Packet(12, 0, {0xFF, 0xD8, 0xFF}), false, {3, true, false, false}},
      {"D8 FF C4 starts", Packet(12, 0, {0xD8, 0xFF, 0xC4, 0x00}), false, {4, true, false, false}},
      {"D8 FF DB does not", Packet(12, 0, {0xD8, 0xFF, 0xDB, 0x00}), false, {4, false, false, false}},
      {"FF alone does not", Packet(12, 0, {0xFF}), false, {1, false, false, false}},
      {"middle payload", Packet(12, 0, {0x12, 0x34}), false, {2, false, false, false}},
      {"still bit with motion on", Packet(12, 0x20, {0xFF, 0xD8}), true, {2, true, true, false}},
      {"still bit with motion off", Packet(12, 0x20, {0xFF, 0xD8}), false, {2, true, false, false}},
      {"still bit on a shifted start", Packet(12, 0x20, {0xD8, 0xFF, 0xC4}), true, {3, true, false, false}},
      {"still bit mid-frame", Packet(12, 0x20, {0x00, 0x00}), true, {2, false, false, false}},
      {"error bit", Packet(12, 0x40, {0x00, 0x11}), false, {2, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PacketClass got = ProcessUsbPacket(c.packet, c.motion);
    EXPECT_EQ(got.payloadLength, c.expected.payloadLength);
    EXPECT_EQ(got.startsFrame, c.expected.startsFrame);
    EXPECT_EQ(got.motionStill, c.expected.motionStill);
    EXPECT_EQ(got.damaged, c.expected.damaged);
  }
}

TEST(Zentra5Packets, FrameAcceptance) {
  // An empty vector has no front or back, hence the length check. At length 1 the last byte would
  // overwrite the first.
  auto frame = [](std::size_t length, std::uint8_t first = 0xFF, std::uint8_t last = 0xD9) {
    Bytes f(length, 0x55);
    if (length > 0) f.front() = first, f.back() = last;
    return f;
  };
  struct Case {
    const char* name;
    Bytes frame;
    std::size_t limit;
    bool damaged;
    bool accepted;
  };
  // The bounds are tested from both sides: 521 bytes pass and 520 do not, and a frame exactly as
  // long as the limit passes while one byte more fails. The damaged case is otherwise acceptable,
  // so only the flag can reject it.
  const Case cases[] = {
      {"521 bytes", frame(521), 614'400, false, true},
      {"520 bytes", frame(520), 614'400, false, false},
      {"empty", frame(0), 614'400, false, false},
      {"at the limit", frame(2000), 2000, false, true},
      {"beyond the limit", frame(2001), 2000, false, false},
      {"no FF first", frame(600, 0xD8), 614'400, false, false},
      {"no D9 last", frame(600, 0xFF, 0xD8), 614'400, false, false},
      {"a damaged payload", frame(600), 614'400, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AcceptFrame(c.frame, c.limit, c.damaged), c.accepted);
  }
}

}  // namespace
}  // namespace zentra5
