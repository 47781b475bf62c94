#pragma once
// The camera's frames: whole baseline JPEG images in the chip's fixed layout, so that a reader
// can take the quantisation tables and the scan from fixed positions.
//
//   0..1      FF D8
//   2..353    an APP0 segment and a comment segment that fills the room
//   354..487  FF DB, its length 132, table 0 (id byte 358, entries 359..422 in zigzag order),
//             table 1 (id byte 423, entries 424..487)
//   488..506  FF C0: 8 bits, height, width, Y 2 x 1 with table 0, Cb and Cr 1 x 1 with table 1
//   507..520  FF DA: the three components, Y with Huffman tables 0, Cb and Cr with tables 1
//   521..     the entropy-coded scan (the chip's built-in Huffman tables, which the frame
//             does not carry), then FF D9
#include <array>
#include <cstdint>
#include <vector>

#include "sim/zentra3/frames/scene.h"

namespace sim::zentra5 {

using QuantTable = std::array<std::uint8_t, 64>;  // zigzag order, no entry 0

struct QuantTables {
  QuantTable luminance;
  QuantTable chrominance;
};

constexpr std::size_t kQuantSegmentAt = 354;
constexpr std::size_t kLuminanceTableAt = 359;
constexpr std::size_t kChrominanceTableAt = 424;
constexpr std::size_t kFrameHeaderAt = 488;
constexpr std::size_t kScanHeaderAt = 507;
constexpr std::size_t kScanAt = 521;

// The tables the chip codes with unless told otherwise.
QuantTables DefaultQuantTables();

// The frame of a 4:2:2 picture (whole 16 x 8 blocks) coded with `tables`.
std::vector<std::uint8_t> EncodeFrame(const sim::zentra3::YuvPicture& picture, const QuantTables& tables);

}  // namespace sim::zentra5
