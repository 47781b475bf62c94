#include "TestDibs.h"

int TestDib::RowBytes() const {
  const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
  return (header.biBitCount * header.biWidth + 31) / 32 * 4;
}

TestDib MakePatternDib(int width, int height, WORD bitCount, DWORD paletteEntries) {
  TestDib dib;
  dib.info.assign(sizeof(BITMAPINFOHEADER) + 4 * paletteEntries, 0);
  BITMAPINFOHEADER& header = dib.Header();
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bitCount;
  header.biCompression = BI_RGB;
  header.biXPelsPerMeter = 3780;
  header.biYPelsPerMeter = 3780;
  BYTE* palette = dib.info.data() + sizeof(BITMAPINFOHEADER);
  for (DWORD i = 0; i < paletteEntries; ++i) {
    palette[4 * i + 0] = static_cast<BYTE>(i);
    palette[4 * i + 1] = static_cast<BYTE>(255 - i);
    palette[4 * i + 2] = static_cast<BYTE>(i / 2);
  }
  dib.bits.resize(static_cast<size_t>(dib.RowBytes()) * height);
  for (size_t i = 0; i < dib.bits.size(); ++i) dib.bits[i] = static_cast<BYTE>(i * 7 + 3);
  return dib;
}
