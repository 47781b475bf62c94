#pragma once
// Two pictures combined pixel by pixel (add, subtract, and, or, maximum, minimum, average) into
// one as wide and as high as the larger of each, both centred in it. Plain data, no window or
// device: pictures are 24-bit pixels (blue, green, red), bottom row first, each row padded to a
// multiple of 4 bytes.

#include <cstdint>
#include <vector>

namespace mosaicor {

enum class CombineRule { kAdd, kSub, kAnd, kOr, kMax, kMin, kAverage };

// The most bytes one picture block may take (stride x height). Picture sizes come from files
// and from the screen, so a block is refused rather than allocated beyond this.
inline constexpr std::uint64_t kMaxPictureBytes = 256ull * 1024 * 1024;

// Bytes of one row of `width` 24-bit pixels, padded to 4 bytes: ((width x 24 + 31) / 32) x 4.
std::uint64_t RowStride24(std::int64_t width);
// Stride x height of a picture, computed in 64 bits; 0 when either side is not positive or the
// block would be larger than kMaxPictureBytes.
std::uint64_t PictureBytes24(std::int64_t width, std::int64_t height);

// A picture read in place; `bits` holds PictureBytes24(width, height) bytes.
struct PictureView {
  int width = 0;
  int height = 0;
  const std::uint8_t* bits = nullptr;
};

// A picture that owns its pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
  PictureView View() const { return PictureView{width, height, bits.data()}; }
};

// One byte of the result: `a` from the first picture (or the black around it), `b` from the
// second; sums and differences are held to 0..255.
std::uint8_t CombineBytes(CombineRule rule, std::uint8_t a, std::uint8_t b);

// The result is max(w1, w2) x max(h1, h2), black where no picture lies. The first picture is
// copied in, then the second is combined into the pixels it covers. Each picture starts at row
// (H - h) / 2 from the bottom and column (W - w) / 2, so an odd spare row lies above it and an
// odd spare column to its right. FALSE, with *pResult untouched, when a picture has no pixels
// or a block would be larger than kMaxPictureBytes.
bool CombinePictures(const PictureView& first, const PictureView& second, CombineRule rule,
                     Picture* pResult);

}  // namespace mosaicor
