#pragma once
// The input of the frame-path fuzz target: one configuration byte, then either the isochronous
// packets of the video pipe or one frame as the framework collected it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zentra3::fuzzing {

// Bits of the configuration byte.
constexpr std::uint8_t kSmallWindow = 0x01;     // the 320 x 240 sensor window, else 640 x 480
constexpr std::uint8_t kCollectedFrame = 0x02;  // the rest is one collected frame, not packets

// After the configuration byte, packets follow one another as a 16-bit little-endian length
// (taken modulo 1,024: the video pipe's packets are at most 1,023 bytes) and that many bytes;
// the last packet may be cut short by the end of the input.
constexpr std::size_t kLengthModulus = 1024;

// Every packet of the camera carries one header byte and up to this many bytes of the frame.
constexpr std::size_t kFrameBytesPerPacket = 1022;

// An input that sends `frames` as the camera does: each frame from a new packet, full packets
// of frame bytes after a header byte, and an empty packet between frames.
inline std::vector<std::uint8_t> PacketInput(std::uint8_t configuration,
                                             const std::vector<std::vector<std::uint8_t>>& frames) {
  std::vector<std::uint8_t> input{static_cast<std::uint8_t>(configuration & ~kCollectedFrame)};
  auto packet = [&](std::span<const std::uint8_t> frameBytes) {
    const std::size_t length = frameBytes.size() + 1;
    input.push_back(static_cast<std::uint8_t>(length & 0xFF));
    input.push_back(static_cast<std::uint8_t>(length >> 8));
    input.push_back(0x00);  // header byte
    input.insert(input.end(), frameBytes.begin(), frameBytes.end());
  };
  for (const std::vector<std::uint8_t>& frame : frames) {
    for (std::size_t offset = 0; offset < frame.size(); offset += kFrameBytesPerPacket) {
      const std::size_t length = std::min(kFrameBytesPerPacket, frame.size() - offset);
      packet(std::span<const std::uint8_t>(frame).subspan(offset, length));
    }
    packet({});
  }
  return input;
}

inline std::vector<std::uint8_t> CollectedFrameInput(std::uint8_t configuration, const std::vector<std::uint8_t>& frame) {
  std::vector<std::uint8_t> input{static_cast<std::uint8_t>(configuration | kCollectedFrame)};
  input.insert(input.end(), frame.begin(), frame.end());
  return input;
}

}  // namespace zentra3::fuzzing
