/*
 * Combines two 24-bit pictures by working on bytes, with no regard to which colour a byte holds.
 * The result starts black, the first picture is copied to its centred place, and the second is
 * then merged over it by the chosen rule. Both passes share one walk that differs only in the byte
 * operation. Block sizes go through one capped calculation, whose 0 means refused.
 */
#include "imagecombo/combine/ImageCombination.h"

#include <algorithm>

namespace mosaicor {
namespace {

bool HasPixels(const PictureView& picture) {
  return picture.bits != nullptr && PictureBytes24(picture.width, picture.height) != 0;
}

// Calls op(result byte, picture byte) for every byte of every pixel of the picture, placed
// centred in the result of nWidth x nHeight pixels with rows of nStride bytes.
template <class ByteOp>
void WalkCentred(const PictureView& picture, int nWidth, int nHeight, std::uint64_t nStride,
                 std::uint8_t* pResult, ByteOp op) {
  // The result must be at least as large as the picture on both sides, or the offsets below would
  // go negative before the cast. For 60 x 50 in 100 x 80 the first row is 15 and the first byte 20
  // x 3 = 60.
  const std::uint64_t nSourceStride = RowStride24(picture.width);
  const std::uint64_t nFirstRow = static_cast<std::uint64_t>((nHeight - picture.height) / 2);
  const std::uint64_t nFirstByte = static_cast<std::uint64_t>((nWidth - picture.width) / 2) * 3;
  // Pixel bytes only, so the padding of the source never reaches the result.
  const std::uint64_t nRowBytes = static_cast<std::uint64_t>(picture.width) * 3;
  for (std::uint64_t r = 0; r < static_cast<std::uint64_t>(picture.height); ++r) {
    const std::uint8_t* pSource = picture.bits + r * nSourceStride;
    std::uint8_t* pTarget = pResult + (nFirstRow + r) * nStride + nFirstByte;
    for (std::uint64_t i = 0; i < nRowBytes; ++i) pTarget[i] = op(pTarget[i], pSource[i]);
  }
}

}  // namespace

std::uint64_t RowStride24(std::int64_t width) {
  if (width <= 0) return 0;
  // Rounds the bits up to whole 32-bit units: width 5 gives (120 + 31) / 32 = 4 units, or 16
  // bytes.
  return ((static_cast<std::uint64_t>(width) * 24 + 31) / 32) * 4;
}

std::uint64_t PictureBytes24(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return 0;
  // A row alone may not pass the cap, so the product below cannot overflow.
  const std::uint64_t nStride = RowStride24(width);
  if (nStride > kMaxPictureBytes) return 0;
  if (static_cast<std::uint64_t>(height) > kMaxPictureBytes / nStride) return 0;
  return nStride * static_cast<std::uint64_t>(height);
}

std::uint8_t CombineBytes(CombineRule rule, std::uint8_t a, std::uint8_t b) {
  switch (rule) {
    case CombineRule::kAdd:
      // The sum is computed as int, so 200 + 100 is 300 and is held to 255 instead of wrapping to
      // 44.
      return static_cast<std::uint8_t>(std::min(a + b, 255));
    case CombineRule::kSub:
      return a > b ? static_cast<std::uint8_t>(a - b) : 0;
    case CombineRule::kAnd:
      return a & b;
    case CombineRule::kOr:
      return a | b;
    case CombineRule::kMax:
      return std::max(a, b);
    case CombineRule::kMin:
      return std::min(a, b);
    case CombineRule::kAverage:
      return static_cast<std::uint8_t>((a + b) / 2);
  }
  // Reached only with a value outside the enumerators.
  return a;
}

bool CombinePictures(const PictureView& first, const PictureView& second, CombineRule rule,
                     Picture* pResult) {
  if (pResult == nullptr || !HasPixels(first) || !HasPixels(second)) return false;
  const int nWidth = std::max(first.width, second.width);
  const int nHeight = std::max(first.height, second.height);
  // Checked again because the larger width and the larger height may come from different pictures.
  const std::uint64_t nBytes = PictureBytes24(nWidth, nHeight);
  if (nBytes == 0) return false;
  const std::uint64_t nStride = RowStride24(nWidth);

  std::vector<std::uint8_t> bits(static_cast<std::size_t>(nBytes), 0);
  WalkCentred(first, nWidth, nHeight, nStride, bits.data(),
              [](std::uint8_t, std::uint8_t b) { return b; });
  // Only pixels under the second picture are touched, so kAnd and kMin do not blacken the first
  // picture beside it.
  WalkCentred(second, nWidth, nHeight, nStride, bits.data(),
              [rule](std::uint8_t a, std::uint8_t b) { return CombineBytes(rule, a, b); });

  pResult->width = nWidth;
  pResult->height = nHeight;
  // The new pixels are built apart and moved in last, so a view may even refer to the pixels of
  // *pResult itself.
  pResult->bits = std::move(bits);
  return true;
}

}  // namespace mosaicor
