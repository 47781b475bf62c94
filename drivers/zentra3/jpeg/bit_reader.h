#pragma once
#include <cstddef>
#include <cstdint>

namespace zentra3::jpeg {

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
    if (bits_ < count) Fill();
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

 private:
  void Fill();
  bool FillEightPlainBytes();

  const std::uint8_t* data_;
  std::size_t length_;
  std::size_t position_ = 0;  // next byte not yet in the buffer
  std::uint64_t buffer_ = 0;  // bits_ valid bits at the top, zeros below
  int bits_ = 0;
  int paddingBits_ = 0;  // zero bits at the bottom of the buffer that are not data
  bool stopped_ = false;
};

}  // namespace zentra3::jpeg
