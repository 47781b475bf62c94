#pragma once
// The uncompressed RGB video formats the renderer draws and the grabber keeps, checked in
// 64 bits before any size taken from them is used.
#include <windows.h>
#include <dshow.h>

#include <cstdint>

namespace standins {

// Largest frame accepted: far above any camera's, far below what would exhaust memory.
constexpr std::uint64_t kMaxFrameBytes = 256ull << 20;

// Bytes of one uncompressed frame of this header (rows padded to 4 bytes); 0 when the header
// describes no such frame (width or height 0 or out of range, an unknown depth, too large).
std::uint64_t ImageBytes(const BITMAPINFOHEADER& header);

// RGB24, RGB32 or RGB555 video with a VIDEOINFOHEADER, uncompressed (BI_RGB), of a sane size:
// what GDI draws as it stands and what a packed DIB describes without colour masks.
bool IsDrawableRgb(const AM_MEDIA_TYPE* type);

// The drawable formats and RGB565 (with or without its colour masks).
bool IsGrabbableRgb(const AM_MEDIA_TYPE* type);

}  // namespace standins
