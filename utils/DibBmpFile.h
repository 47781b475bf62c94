#pragma once

#include <windows.h>

// The BMP file that holds one bottom-up device-independent bitmap: the 14-byte file header,
// the 40-byte info header and the palette exactly as given, then the pixel bits as given.
struct DibBmpLayout {
  UINT64 nPaletteEntries;  // 2, 16 or 256 for 1, 4 and 8 bits per pixel, else 0
  UINT64 nBitsOffset;      // 54 + 4 x entries
  UINT64 nPixelBytes;      // rows padded to 4 bytes, times the height
  UINT64 nTotalBytes;      // the whole file
};

// The header of a bottom-up, uncompressed 24-bit picture of that size.
inline BITMAPINFOHEADER Rgb24DibHeader(int nWidth, int nHeight) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = nWidth;
  header.biHeight = nHeight;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  return header;
}

// Largest BMP file built from a DIB: its length must fit the converter's int size.
constexpr UINT64 kMaxDibBmpFileBytes = 0x7FFFFFFF;

// Checks the header and measures the file. FALSE for headers the layout does not describe
// (not a 40-byte uncompressed header, a width or height of zero or less, a bit count other
// than 1, 4, 8, 16, 24 or 32, a colour count shorter than the palette the bit count needs)
// and for files of 2 GiB or more.
BOOL MeasureDibBmpFile(const BITMAPINFOHEADER& header, DibBmpLayout* layout);

// Writes the file into out, which holds layout.nTotalBytes bytes.
void WriteDibBmpFile(const BITMAPINFO& info, const void* bits, const DibBmpLayout& layout,
                     BYTE* out);
