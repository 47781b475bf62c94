/*
 * Checks ProcessUsbPacket against a table of packets that covers the lengths where its result
 * changes: 0, 1, 2 and 3 bytes.
 */
#include "drivers/zentra3/road/packet_routine.h"

#include <gtest/gtest.h>

#include <vector>

namespace zentra3::road {
namespace {

TEST(PacketRoutine, PayloadFollowsTheHeaderByteAndFrameStartsAreFFD8) {
  struct Case {
    std::vector<std::uint8_t> packet;
    std::size_t payload;
    bool starts;
  };
  // The payload is the length less one, so five bytes give 4; the two-byte packet ends before FF
  // D8 could be complete.
  const std::vector<Case> cases = {
      {{}, 0, false},
      {{0x00}, 0, false},
      {{0x00, 0xFF}, 1, false},
      {{0x00, 0xFF, 0xD8}, 2, true},
      {{0x5A, 0xFF, 0xD8, 0x50, 0x00}, 4, true},
      {{0xFF, 0xD8, 0x00}, 2, false},  // FF D8 in the header byte does not count
      {{0x00, 0xFF, 0xD9, 0x12}, 3, false},
  };
  for (const Case& c : cases) {
    const usbcamera::PacketClass info = ProcessUsbPacket(c.packet);
    EXPECT_EQ(info.payloadLength, c.payload) << c.packet.size();
    EXPECT_EQ(info.startsFrame, c.starts) << c.packet.size();
  }
}

}  // namespace
}  // namespace zentra3::road
