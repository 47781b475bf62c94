#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace usbcamera::jpeg {

// A Huffman table as a DHT segment carries it: the number of codes of each length 1..16 and
// the symbols in code order.
struct HuffmanSpec {
  std::array<std::uint8_t, 16> bits;
  std::span<const std::uint8_t> values;
};

// The code of each symbol as the JPEG standard assigns it (Annex C); length 0 for symbols that
// have no code. Used by encoders; the decoder builds its own lookup form.
struct HuffmanCode {
  std::uint16_t code = 0;
  std::uint8_t length = 0;
};
std::array<HuffmanCode, 256> AssignCodes(const HuffmanSpec& spec);

// The camera's four built-in tables: class 0 (DC) and 1 (AC), table 0 (Y) and 1 (U, V).
const HuffmanSpec& DcLuminanceSpec();
const HuffmanSpec& AcLuminanceSpec();
const HuffmanSpec& DcChrominanceSpec();
const HuffmanSpec& AcChrominanceSpec();

}  // namespace usbcamera::jpeg
