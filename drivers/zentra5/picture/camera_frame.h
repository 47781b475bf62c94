#pragma once
// The camera's frame: one JPEG image whose marker segments stand at fixed places, so that the
// driver reads them there and parses none.
#include <cstddef>

namespace zentra5::picture {

constexpr std::size_t kQuantSegmentAt = 354;    // FF DB, then the segment's length (2 bytes)
constexpr std::size_t kLuminanceIdAt = 358;     // 0: table 0, 8-bit entries
constexpr std::size_t kLuminanceTableAt = 359;  // 64 entries in zigzag order
constexpr std::size_t kChrominanceIdAt = 423;   // 1: table 1, 8-bit entries
constexpr std::size_t kChrominanceTableAt = 424;
constexpr std::size_t kTableEntries = 64;
// The frame and scan headers (488..520) are not read: the decoder's header is the window's.
constexpr std::size_t kScanAt = 521;  // the entropy-coded scan, then FF D9, to the frame's end

}  // namespace zentra5::picture
