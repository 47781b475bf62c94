#pragma once
// The Zentra5 camera's packet routine and frame acceptance: each isochronous packet is a video
// payload behind a 12-byte header; a frame is one whole JPEG image.
#include <cstddef>
#include <cstdint>
#include <span>

namespace zentra5 {

constexpr std::size_t kPayloadHeaderLength = 12;
// Bits of the header's flag byte (byte 1).
constexpr std::uint8_t kPayloadStillImage = 0x20;
constexpr std::uint8_t kPayloadError = 0x40;
// The smallest frame that holds the fixed header layout and a scan: 521 bytes.
constexpr std::size_t kSmallestFrame = 521;

struct PacketClass {
  std::size_t payloadLength = 0;  // the bytes from kPayloadHeaderLength on
  bool startsFrame = false;
  // The payload starts a frame that motion detection flagged (still-image bit, motion on).
  bool motionStill = false;
  // The camera marked the payload damaged: the frame it belongs to is dropped.
  bool damaged = false;
};

// A packet shorter than the header, or whose header length byte is not 12, carries nothing. A
// payload beginning FF D8, or D8 FF C4, starts a frame. Touches nothing but its arguments.
PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet, bool motionDetection);

// Whether a collected frame completes a read: 521 bytes or more, no more than `limit` (the
// smaller of the read's buffer and the last-good-frame buffer, so that a frame the road takes
// can always be kept as the last good one), FF first and D9 last, and no payload of it damaged.
bool AcceptFrame(std::span<const std::uint8_t> frame, std::size_t limit, bool damaged);

}  // namespace zentra5
