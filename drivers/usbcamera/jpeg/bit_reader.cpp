/*
 * Holds the byte-by-byte refill and the end-of-data tests. Once a marker or the end stops the
 * reader, position_ stays there for the tests to inspect, while bits_ minus paddingBits_ gives the
 * real bits left.
 */
#include "bit_reader.h"

namespace usbcamera::jpeg {

void BitReader::Fill() {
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
    // The zero bits need no write: the buffer is already zero below bits_.
    bits_ += 8;
    paddingBits_ += 8;
  }
}

bool BitReader::EndsWithEndMarkerHere() const {
  const int dataBitsLeft = bits_ - paddingBits_;
  if (dataBitsLeft < 0 || dataBitsLeft >= 8) return false;
  return length_ - position_ == 2 && data_[position_] == 0xFF && data_[position_ + 1] == 0xD9;
}

bool BitReader::AtDataEnd() {
  EnsureBits(8);
  if (!stopped_) return false;
  const int dataBits = bits_ - paddingBits_;
  if (dataBits >= 8) return false;
  if (dataBits <= 0) return true;
  // With 3 data bits left, for example, they must read 7, binary 111.
  return Peek(dataBits) == (std::uint32_t{1} << dataBits) - 1;
}

bool BitReader::StoppedAtEndMarker() const {
  return stopped_ && length_ - position_ == 2 && data_[position_] == 0xFF && data_[position_ + 1] == 0xD9;
}

}  // namespace usbcamera::jpeg
