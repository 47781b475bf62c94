#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace zentra3::jpeg {

// A Huffman table as a DHT segment carries it: the number of codes of each length 1..16 and
// the symbols in code order.
struct HuffmanSpec {
  std::array<std::uint8_t, 16> bits;
  std::span<const std::uint8_t> values;
};

// The camera's four built-in tables: class 0 (DC) and 1 (AC), table 0 (Y) and 1 (U, V).
const HuffmanSpec& DcLuminanceSpec();
const HuffmanSpec& AcLuminanceSpec();
const HuffmanSpec& DcChrominanceSpec();
const HuffmanSpec& AcChrominanceSpec();

}  // namespace zentra3::jpeg
