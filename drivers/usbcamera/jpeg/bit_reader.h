#pragma once
#include <cstddef>
#include <cstdint>

namespace usbcamera::jpeg {

// Reads the entropy-coded data most significant bit first. A byte FF followed by 00 stands for
// FF; any other FF, or the end of the data, stops the reader: from there it supplies zero bits
// and counts them, so a decoder that takes more bits than the data hold can tell afterwards.
// It never reads beyond the length it was given.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t length) : data_(data), length_(length) {}

  // Largest count that EnsureBits can promise.
  static constexpr int kMaxEnsured = 57;

  void EnsureBits(int count) {
    if (bits_ < count && !FillEightPlainBytes()) Fill();
  }
  // The next count (1..32) bits, without taking them; EnsureBits(count) must come first.
  std::uint32_t Peek(int count) const { return static_cast<std::uint32_t>(buffer_ >> (64 - count)); }
  void Skip(int count) {
    buffer_ <<= count;
    bits_ -= count;
  }
  std::uint32_t Take(int count) {
    std::uint32_t value = count ? Peek(count) : 0;
    Skip(count);
    return value;
  }

  // True when more bits were taken than the data hold before their end or a marker.
  bool Overran() const { return bits_ < paddingBits_; }

  // True when everything up to a byte boundary has been taken and the data go on with exactly
  // the end marker FF D9 and nothing after it.
  bool EndsWithEndMarkerHere() const;

  // True when the data hold nothing more than the fill bits of their last byte (fewer than 8,
  // all ones, which no code of a table is): the reader has met their end or a marker.
  bool AtDataEnd();
  // True when the reader stopped at the end marker FF D9 and the data end with it, whatever
  // bits it had taken before.
  bool StoppedAtEndMarker() const;

 private:
  // Byte by byte, taking stuffed FF and stopping at a marker or the end of the data.
  void Fill();
  // The common case, inline: the next eight bytes are all in the data and none is FF; as
  // many whole bytes of them as the buffer has room for are taken.
  bool FillEightPlainBytes() {
    if (stopped_ || length_ - position_ < 8) return false;
    const std::uint64_t next = LoadBigEndian64(data_ + position_);
    if (HasByteFF(next)) return false;
    const int bytes = (64 - bits_) >> 3;
    const int spare = 64 - bits_ - 8 * bytes;  // bits of a partial byte that must stay out
    std::uint64_t chunk = bits_ ? next >> bits_ : next;
    chunk &= ~((std::uint64_t{1} << spare) - 1);
    buffer_ |= chunk;
    bits_ += 8 * bytes;
    position_ += static_cast<std::size_t>(bytes);
    return true;
  }
  static std::uint64_t LoadBigEndian64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
  }
  static bool HasByteFF(std::uint64_t value) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t inverted = ~value;  // a byte FF becomes a zero byte
    return ((inverted - kOnes) & value & kHighs) != 0;
  }

  const std::uint8_t* data_;
  std::size_t length_;
  std::size_t position_ = 0;  // next byte not yet in the buffer
  std::uint64_t buffer_ = 0;  // bits_ valid bits at the top, zeros below
  int bits_ = 0;
  int paddingBits_ = 0;  // zero bits at the bottom of the buffer that are not data
  bool stopped_ = false;
};

}  // namespace usbcamera::jpeg
