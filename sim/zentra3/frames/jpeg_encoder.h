#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "sim/zentra3/frames/scene.h"

namespace sim::zentra3 {

// The chip's JPEG engine: a baseline Huffman scan of a 4:2:2 picture with the built-in tables
// and quantisation set `quantIndex` (0..15), in the camera's frame form: FF D8, the width in
// units of 8 pixels, 0, the set index, the entropy-coded data without marker segments, FF D9.
// The picture's size must be whole 16 x 8 blocks.
std::vector<std::uint8_t> EncodeCameraFrame(const YuvPicture& picture, int quantIndex);

// The entropy-coded scan alone, as both camera families' engines make it: MCUs of two Y blocks,
// a U and a V block in raster order, the built-in Huffman tables, quantisation tables of 64
// entries in zigzag order (none of them 0), bytes FF followed by 00, the last byte padded with
// ones; no marker. The picture's size must be whole 16 x 8 blocks.
std::vector<std::uint8_t> EncodeScan(const YuvPicture& picture, const std::array<std::uint8_t, 64>& luminance,
                                     const std::array<std::uint8_t, 64>& chrominance);

}  // namespace sim::zentra3
