/*
 * Tests everything before the first write, then copies the overlap of frame and video row by row,
 * narrowing 32-bit pixels to 24 bits.
 */
#include "video/interface/VideoFrameCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

BOOL CopyFrameToVideoBuffer(const BITMAPINFOHEADER* pHeader, const BYTE* pBits, std::size_t cbBits,
                            int nVideoWidth, int nVideoHeight, BYTE* pBuffer) {
  if (pHeader == nullptr || pBits == nullptr || pBuffer == nullptr) return FALSE;
  if (nVideoWidth <= 0 || nVideoHeight <= 0) return FALSE;
  if (pHeader->biSize < sizeof(BITMAPINFOHEADER) || pHeader->biCompression != BI_RGB) return FALSE;
  const int nBitCount = pHeader->biBitCount;
  if (nBitCount != 24 && nBitCount != 32) return FALSE;
  // A negative height is a top-down frame: copied row for row it would land upside down.
  if (pHeader->biWidth <= 0 || pHeader->biHeight <= 0) return FALSE;

  const std::uint64_t frameWidth = static_cast<std::uint64_t>(pHeader->biWidth);
  const std::uint64_t frameHeight = static_cast<std::uint64_t>(pHeader->biHeight);
  // Rows fill whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
  // bytes. In 64 bits the product below cannot wrap for any positive header size.
  const std::uint64_t sourceStride = (frameWidth * static_cast<std::uint64_t>(nBitCount) + 31) / 32 * 4;
  if (sourceStride * frameHeight > cbBits) return FALSE;

  const std::size_t bytesPerPixel = static_cast<std::size_t>(nBitCount / 8);
  const std::size_t targetStride = VideoFrameBuffer::Stride(nVideoWidth);
  // The smaller extent wins: a 640-pixel row in a 641-pixel video leaves the last pixel of the
  // buffer row unwritten.
  const std::size_t width = static_cast<std::size_t>(std::min<std::uint64_t>(frameWidth, nVideoWidth));
  const std::size_t height = static_cast<std::size_t>(std::min<std::uint64_t>(frameHeight, nVideoHeight));
  for (std::size_t y = 0; y < height; ++y) {
    const BYTE* pSource = pBits + y * static_cast<std::size_t>(sourceStride);
    BYTE* pTarget = pBuffer + y * targetStride;
    if (bytesPerPixel == 3) {
      std::memcpy(pTarget, pSource, width * 3);
    } else {
      // Drops each pixel's fourth byte: pixel 2 is read at offset 8 and written at 6.
      for (std::size_t x = 0; x < width; ++x) std::memcpy(pTarget + 3 * x, pSource + 4 * x, 3);
    }
  }
  return TRUE;
}
