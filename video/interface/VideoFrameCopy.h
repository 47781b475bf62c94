#pragma once
// CopyFrameToVideoBuffer: the one routine by which both back ends' GetImage turns a captured frame
// (a bottom-up 24- or 32-bit DIB) into the caller's VideoFrameBuffer.

#include <cstddef>

#include "video/interface/VideoInterface.h"

// Copies the frame described by header, whose pixel rows are the cbBits bytes at pBits, into
// pBuffer, a VideoFrameBuffer of nVideoWidth x nVideoHeight. Source row y goes to buffer row y
// (both bottom-up, no flip). Only the pixels inside both the frame and the video's size are
// written, so a frame of another size overruns neither side; the pad bytes of each buffer row
// are left as they were.
// FALSE, with the buffer untouched, for a NULL pointer, a video size that holds no picture, a
// frame that is not an uncompressed bottom-up 24- or 32-bit DIB, or pixel data shorter than the
// header's rows.
BOOL CopyFrameToVideoBuffer(const BITMAPINFOHEADER* pHeader, const BYTE* pBits, std::size_t cbBits,
                            int nVideoWidth, int nVideoHeight, BYTE* pBuffer);
