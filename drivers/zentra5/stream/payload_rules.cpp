/*
 * Classifies single packets and judges collected frames; neither function keeps state, so the
 * caller must carry a packet's damage mark through to the frame's acceptance.
 */
#include "drivers/zentra5/stream/payload_rules.h"

namespace zentra5 {

PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet, bool motionDetection) {
  PacketClass c;
  if (packet.size() < kPayloadHeaderLength || packet[0] != kPayloadHeaderLength) return c;
  const std::span<const std::uint8_t> payload = packet.subspan(kPayloadHeaderLength);
  c.payloadLength = payload.size();
  c.damaged = (packet[1] & kPayloadError) != 0;
  const bool jpegStart = payload.size() >= 2 && payload[0] == 0xFF && payload[1] == 0xD8;
  const bool shiftedStart = payload.size() >= 3 && payload[0] == 0xD8 && payload[1] == 0xFF && payload[2] == 0xC4;
  c.startsFrame = jpegStart || shiftedStart;
  // Only an FF D8 start can be a still.
  c.motionStill = jpegStart && motionDetection && (packet[1] & kPayloadStillImage) != 0;
  return c;
}

bool AcceptFrame(std::span<const std::uint8_t> frame, std::size_t limit, bool damaged) {
  // The size check comes first, so front and back are never called on an empty frame.
  return !damaged && frame.size() >= kSmallestFrame && frame.size() <= limit && frame.front() == 0xFF &&
         frame.back() == 0xD9;
}

}  // namespace zentra5
