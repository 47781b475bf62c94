/*
 * Refills the 64-bit buffer from which the inline Peek and Skip take bits. Fill first tries eight
 * bytes at once, which works only if none is FF, and otherwise goes byte by byte, resolving FF 00
 * and supplying zero bits once the reader has stopped.
 */
#include "bit_reader.h"

namespace zentra3::jpeg {
namespace {

std::uint64_t LoadBigEndian64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
  return value;
}

bool HasByteFF(std::uint64_t value) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const std::uint64_t inverted = ~value;  // a byte FF becomes a zero byte
  return ((inverted - kOnes) & value & kHighs) != 0;
}

}  // namespace

bool BitReader::FillEightPlainBytes() {
  if (stopped_ || length_ - position_ < 8) return false;
  const std::uint64_t next = LoadBigEndian64(data_ + position_);
  if (HasByteFF(next)) return false;
  const int bytes = (64 - bits_) >> 3;
  // With 13 bits held, 6 bytes fit and 3 bits are spare. Those 3 belong to the seventh byte, which
  // is loaded again later, so they must be cleared or the next OR would mix with them.
  const int spare = 64 - bits_ - 8 * bytes;  // bits of a partial byte that must stay out
  std::uint64_t chunk = bits_ ? next >> bits_ : next;
  chunk &= ~((std::uint64_t{1} << spare) - 1);
  buffer_ |= chunk;
  bits_ += 8 * bytes;
  position_ += static_cast<std::size_t>(bytes);
  return true;
}

void BitReader::Fill() {
  if (FillEightPlainBytes()) return;
  while (bits_ <= 56) {
    if (!stopped_) {
      if (position_ >= length_) {
        stopped_ = true;
      } else if (data_[position_] != 0xFF) {
        buffer_ |= std::uint64_t{data_[position_]} << (56 - bits_);
        ++position_;
        bits_ += 8;
        continue;
      } else if (length_ - position_ >= 2 && data_[position_ + 1] == 0x00) {
        buffer_ |= std::uint64_t{0xFF} << (56 - bits_);
        position_ += 2;
        bits_ += 8;
        continue;
      } else {
        stopped_ = true;  // a marker, or FF as the last byte
      }
    }
    // The buffer is already zero below its valid bits, so padding needs only the counts.
    bits_ += 8;
    paddingBits_ += 8;
  }
}

bool BitReader::EndsWithEndMarkerHere() const {
  const int dataBitsLeft = bits_ - paddingBits_;
  if (dataBitsLeft < 0 || dataBitsLeft >= 8) return false;
  return length_ - position_ == 2 && data_[position_] == 0xFF && data_[position_ + 1] == 0xD9;
}

}  // namespace zentra3::jpeg
