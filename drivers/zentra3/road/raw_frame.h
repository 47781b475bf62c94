#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace zentra3::road {

// The camera's compressed frame as the framework collected it: FF D8, the width in units of 8
// pixels (bits 0..6 of byte 2), a byte not examined, the quantisation set (bits 0..3 of byte 4),
// the entropy-coded picture, FF D9.
constexpr std::size_t kRawFrameHeaderBytes = 5;

// The frame can be decoded for a sensor window `windowWidth` pixels wide: the collected length
// fits the buffer and holds at least the header and the end marker, the width matches, and the
// frame begins with FF D8 and ends, at its collected length, with FF D9.
bool IsValidRawFrame(std::span<const std::uint8_t> rawBuffer, std::size_t collected,
                     int windowWidth);

// The entropy-coded data and end marker of a valid frame: bytes 5 up to the collected length.
std::span<const std::uint8_t> RawFrameScan(std::span<const std::uint8_t> rawBuffer,
                                           std::size_t collected);

inline int RawFrameQuantIndex(std::span<const std::uint8_t> rawBuffer) {
  return rawBuffer[4] & 0x0F;
}

}  // namespace zentra3::road
