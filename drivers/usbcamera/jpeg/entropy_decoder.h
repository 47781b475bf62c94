#pragma once
#include "bit_reader.h"
#include "huffman_table.h"

#include <array>
#include <cstdint>

namespace usbcamera::jpeg {

// Dequantisation table of one component in zigzag order.
using Dequantiser = std::array<std::int32_t, 64>;

// The tables and DC prediction of one component during a scan.
struct ComponentDecoding {
  const HuffmanTable* dc;
  const HuffmanTable* ac;
  const Dequantiser* quant;
  int prediction = 0;
};

constexpr int kBadCode = -1;

// Decodes one block of baseline Huffman data into dequantised coefficients in natural order
// (the block must be all zero on entry). Answers how far the coefficients reach in zigzag
// order (1 when only DC is set), or kBadCode for a code that is in neither table.
int DecodeBlock(BitReader& reader, ComponentDecoding& component, std::int16_t* block);

}  // namespace usbcamera::jpeg
