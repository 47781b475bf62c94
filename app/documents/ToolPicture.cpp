/*
 * Sizes live frames and converts them for the measuring tools. Both size functions count in 64
 * bits and answer 0 for a size that cannot be used, so one test before allocating is enough. The
 * conversion makes the same test first, then copies the pixels and drops the row padding.
 */
#include "documents/ToolPicture.h"

#include <cstdint>
#include <limits>

#include "video/interface/VideoInterface.h"

std::size_t VideoFrameBytes(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return 0;
  // Rounds a row up to whole 32-bit words: 5 pixels are 120 bits, (120 + 31) / 32 = 4 words, so 16
  // bytes for 15 bytes of colour.
  const std::uint64_t stride = (static_cast<std::uint64_t>(nWidth) * 24 + 31) / 32 * 4;
  const std::uint64_t bytes = stride * static_cast<std::uint64_t>(nHeight);
  // Four bytes a pixel must fit too, for the tools' copy of the same frame.
  const std::uint64_t pixels = static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nHeight) * 4;
  if (bytes > std::numeric_limits<std::size_t>::max() / 2 || pixels > std::numeric_limits<std::size_t>::max() / 2) {
    return 0;
  }
  return VideoFrameBuffer::Size(nWidth, nHeight);
}

std::size_t ToolPictureBytes(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return 0;
  const std::uint64_t bytes = static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nHeight) * 4;
  // The limit itself is accepted: 16384 x 8192 x 4 is exactly 2^29.
  return bytes <= kMaxToolPictureBytes ? static_cast<std::size_t>(bytes) : 0;
}

std::vector<BYTE> FrameToToolPixels(const BYTE* pFrame, int nWidth, int nHeight) {
  std::vector<BYTE> pixels;
  if (pFrame == nullptr || VideoFrameBytes(nWidth, nHeight) == 0) return pixels;
  const std::size_t stride = VideoFrameBuffer::Stride(nWidth);
  const std::size_t width = static_cast<std::size_t>(nWidth);
  pixels.resize(width * static_cast<std::size_t>(nHeight) * 4);
  BYTE* pOut = pixels.data();
  for (int y = 0; y < nHeight; ++y) {
    const BYTE* pRow = pFrame + stride * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < width; ++x, pOut += 4) {
      pOut[0] = pRow[x * 3];
      pOut[1] = pRow[x * 3 + 1];
      pOut[2] = pRow[x * 3 + 2];
      pOut[3] = 0;
    }
  }
  return pixels;
}
