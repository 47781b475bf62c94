#pragma once
#include "bit_reader.h"
#include "huffman_spec.h"

#include <array>
#include <cstdint>

namespace usbcamera::jpeg {

// Decoding form of one Huffman table: codes assigned from the table's bit counts and values
// as the JPEG standard assigns them (Annex C), a lookahead table for codes of up to
// kLookaheadBits bits, and the per-length limits for the longer ones.
class HuffmanTable {
 public:
  // Codes and extra bits of up to this many bits decode with one table look-up (4096
  // entries); the tables of a scan stay well inside the first-level cache.
  static constexpr int kLookaheadBits = 11;
  static_assert(kLookaheadBits <= 15, "the total bits of a fast AC entry are kept in 4 bits");

  // False when the bit counts and values do not make a valid prefix code.
  bool Build(const HuffmanSpec& spec);

  // The next symbol, or -1 when no code of 16 bits or less matches. The reader must hold at
  // least 16 bits.
  int DecodeSymbol(BitReader& reader) const {
    const std::uint16_t entry = lookahead_[reader.Peek(kLookaheadBits)];
    if (entry != 0) {
      reader.Skip(entry >> 8);
      return entry & 0xFF;
    }
    return DecodeLongSymbol(reader);
  }

  // For AC tables: a run/size symbol whose code and extra bits fit in the lookahead bits,
  // already decoded: value << 8 | run << 4 | total bits; 0 when the slow path is needed.
  // A symbol of size 0 (end of block, or a run of sixteen zeros when its run is 15) has the
  // value 0, which no coefficient has.
  std::int32_t FastAc(std::uint32_t lookahead) const { return fastAc_[lookahead]; }

 private:
  int DecodeLongSymbol(BitReader& reader) const;
  void BuildFastAc();

  std::array<std::uint16_t, 1 << kLookaheadBits> lookahead_{};  // length << 8 | symbol
  std::array<std::int32_t, 1 << kLookaheadBits> fastAc_{};
  std::array<std::int32_t, 17> maxCode_{};      // largest code of each length, -1 for none
  std::array<std::int32_t, 17> valueOffset_{};  // code of a length + offset = index in values_
  std::array<std::uint8_t, 256> values_{};
};

// Sign extension of a received value of the given size (the standard's EXTEND procedure).
inline int ExtendReceived(std::uint32_t bits, int size) {
  const int value = static_cast<int>(bits);
  return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

}  // namespace usbcamera::jpeg
