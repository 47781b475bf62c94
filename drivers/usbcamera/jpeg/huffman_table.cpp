/*
 * Turns code counts and symbols into decoding tables: short codes resolve by direct look-up,
 * longer ones by a search over lengths. Build must fill lookahead_ before BuildFastAc, which
 * derives its entries from it.
 */
#include "huffman_table.h"

namespace usbcamera::jpeg {

bool HuffmanTable::Build(const HuffmanSpec& spec) {
  lookahead_.fill(0);
  fastAc_.fill(0);
  maxCode_.fill(-1);
  valueOffset_.fill(0);
  values_.fill(0);

  std::size_t total = 0;
  for (std::uint8_t count : spec.bits) total += count;
  if (total > values_.size() || total != spec.values.size()) return false;
  for (std::size_t i = 0; i < total; ++i) values_[i] = spec.values[i];

  std::int32_t code = 0;
  int index = 0;
  for (int length = 1; length <= 16; ++length) {
    const int count = spec.bits[length - 1];
    if (count != 0) {
      // After two codes of length 2 (00, 01), length 3 starts at code 4 with index 2, so its
      // offset is -2.
      valueOffset_[length] = index - code;
      for (int i = 0; i < count; ++i, ++code, ++index) {
        if (code >= (1 << length)) return false;  // more codes than the length can hold
        if (length <= kLookaheadBits) {
          const int shift = kLookaheadBits - length;
          // A 9-bit code fills 4 entries, one for each value of the 2 bits after it.
          for (int fill = 0; fill < (1 << shift); ++fill) {
            lookahead_[(code << shift) | fill] =
                static_cast<std::uint16_t>(length << 8 | values_[index]);
          }
        }
      }
      maxCode_[length] = code - 1;
    }
    code <<= 1;
  }
  BuildFastAc();
  return true;
}

void HuffmanTable::BuildFastAc() {
  for (int bits = 0; bits < (1 << kLookaheadBits); ++bits) {
    const std::uint16_t entry = lookahead_[bits];
    if (entry == 0) continue;
    const int length = entry >> 8;
    const int run = (entry >> 4) & 0x0F;
    const int size = entry & 0x0F;
    if (size == 0) {
      fastAc_[bits] = (run << 4) + length;
      continue;
    }
    if (length + size > kLookaheadBits) continue;
    const std::uint32_t extra =
        (static_cast<std::uint32_t>(bits) >> (kLookaheadBits - length - size)) & ((1u << size) - 1);
    const int value = ExtendReceived(extra, size);
    // Negative values survive the packing: -1 with run 0 and 3 bits gives -253, whose >> 8 is -1
    // and & 0x0F is 3.
    fastAc_[bits] = value * 256 + (run << 4) + (length + size);
  }
}

int HuffmanTable::DecodeLongSymbol(BitReader& reader) const {
  const std::int32_t bits16 = static_cast<std::int32_t>(reader.Peek(16));
  for (int length = kLookaheadBits + 1; length <= 16; ++length) {
    const std::int32_t code = bits16 >> (16 - length);
    // The leading bits of a longer code exceed this length's largest code, so the first match is
    // right; -1 never matches.
    if (code <= maxCode_[length]) {
      reader.Skip(length);
      return values_[code + valueOffset_[length]];
    }
  }
  return -1;
}

}  // namespace usbcamera::jpeg
