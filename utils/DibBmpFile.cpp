/*
 * Builds a BMP file in memory around a device-independent bitmap. MeasureDibBmpFile must come
 * first: it turns away headers the layout cannot describe and works out the sizes. The caller then
 * provides nTotalBytes bytes, and WriteDibBmpFile fills them by those sizes without checking them
 * again.
 */
#include "DibBmpFile.h"

#include <cstring>

namespace {

UINT64 PaletteEntriesFor(WORD bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool IsSupportedBitCount(WORD bitCount) {
  switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

void PutWord(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

BOOL MeasureDibBmpFile(const BITMAPINFOHEADER& header, DibBmpLayout* layout) {
  // The palette follows the 40-byte header only in that form; pixel sizes hold only uncompressed.
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB) return FALSE;
  if (header.biWidth <= 0 || header.biHeight <= 0) return FALSE;
  if (!IsSupportedBitCount(header.biBitCount)) return FALSE;
  const UINT64 entries = PaletteEntriesFor(header.biBitCount);
  // A colour count below what the bit count needs means the caller's palette is that short.
  if (header.biClrUsed != 0 && header.biClrUsed < entries) return FALSE;

  // Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 units, so 16 bytes.
  const UINT64 rowBytes =
      (static_cast<UINT64>(header.biBitCount) * static_cast<UINT64>(header.biWidth) + 31) / 32 * 4;
  if (rowBytes > kMaxDibBmpFileBytes) return FALSE;  // keeps the product below 2^62
  const UINT64 pixelBytes = rowBytes * static_cast<UINT64>(header.biHeight);
  const UINT64 bitsOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4 * entries;
  // bitsOffset is at most 54 + 4 x 256 = 1078, so this subtraction cannot wrap round.
  if (pixelBytes > kMaxDibBmpFileBytes - bitsOffset) return FALSE;

  layout->nPaletteEntries = entries;
  layout->nBitsOffset = bitsOffset;
  layout->nPixelBytes = pixelBytes;
  layout->nTotalBytes = bitsOffset + pixelBytes;
  return TRUE;
}

void WriteDibBmpFile(const BITMAPINFO& info, const void* bits, const DibBmpLayout& layout,
                     BYTE* out) {
  PutWord(out + 0, 0x4D42);  // "BM"
  PutDword(out + 2, static_cast<DWORD>(layout.nTotalBytes));
  PutWord(out + 6, 0);
  PutWord(out + 8, 0);
  PutDword(out + 10, static_cast<DWORD>(layout.nBitsOffset));
  // Reaches past the single palette entry that BITMAPINFO declares: at 8 bits it is 1078 - 14 =
  // 1064 bytes, so the caller's whole palette must follow the header in memory.
  const size_t headerAndPalette = static_cast<size_t>(layout.nBitsOffset) - sizeof(BITMAPFILEHEADER);
  std::memcpy(out + sizeof(BITMAPFILEHEADER), &info, headerAndPalette);
  std::memcpy(out + layout.nBitsOffset, bits, static_cast<size_t>(layout.nPixelBytes));
}
