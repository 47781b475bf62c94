#pragma once
// The picture the measuring tools work on: the live frame (bottom-up 24-bit rows padded to a
// multiple of 4 bytes, as the video's GetImage fills them) as 32-bit pixels {blue, green, red,
// 0}, rows kept in the frame's order (bottom row first) and not padded.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <windows.h>

// The largest picture the tools are given, in bytes of 32-bit pixels (a picture of 16384 x
// 8192); a larger decoded picture is not shown.
constexpr std::uint64_t kMaxToolPictureBytes = std::uint64_t{1} << 29;

// Bytes of a picture as the tools' 32-bit pixels, counted in 64 bits; 0 for a size that holds
// no picture or is over kMaxToolPictureBytes.
std::size_t ToolPictureBytes(int nWidth, int nHeight);

// Bytes of the frame GetImage fills for that size; 0 when the size holds no picture or its
// bytes do not fit in memory addresses.
std::size_t VideoFrameBytes(int nWidth, int nHeight);

// The 32-bit pixels of a frame of VideoFrameBytes(nWidth, nHeight) bytes; empty for a size
// that holds no picture.
std::vector<BYTE> FrameToToolPixels(const BYTE* pFrame, int nWidth, int nHeight);
