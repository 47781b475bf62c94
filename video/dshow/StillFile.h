#pragma once
// The BMP files of stills: one from the "Image Grabber"'s frame copy (its format, the masks of a
// 16-bit layout, the pixels) and one from a renderer's packed DIB. Both are checked against
// what they claim before anything is written.

#include <windows.h>

#include <vector>

// Largest still accepted from a filter, in bytes.
constexpr ULONGLONG kMaxStillBytes = 256ull * 1024 * 1024;

// The 16-bit layouts a grabber reports.
enum : int { STILL_LAYOUT_NONE = -1, STILL_LAYOUT_565 = 1 };

// The bytes of a grabber still: file header, the grabber's info header, for a 16-bit layout
// (nLayout not STILL_LAYOUT_NONE, 16 bits a pixel) the three masks of 5-6-5 (STILL_LAYOUT_565)
// or 5-5-5 with the header marked as carrying masks, then the pixels. FALSE (nothing made) for
// palettised formats, a header that is not a 40-byte info header, or no pixels.
BOOL MakeGrabberStill(const BITMAPINFOHEADER& header, int nLayout, const BYTE* pBits, ULONGLONG cbBits,
                      std::vector<BYTE>& file);

// The bytes of a renderer still: a file header before the packed DIB (info header, its masks
// or palette, pixels), whose pixels start after the colour table. FALSE when the DIB is
// shorter than what its header says comes before the pixels.
BOOL MakeRendererStill(const BYTE* pDib, ULONGLONG cbDib, std::vector<BYTE>& file);

// Writes the bytes as the whole file; a file that could not be written whole is deleted.
BOOL WriteStillFile(LPCWSTR pszPath, const std::vector<BYTE>& file);
