/*
 * Builds the DIBs that tests use as input, wholly in memory. MakePatternDib lays out the header,
 * palette and padded rows; the coloured pictures start from such a DIB and overwrite its pixels,
 * and BmpFileOf turns any of them into the bytes of a BMP file.
 */
#include "TestDibs.h"

#include "DibBmpFile.h"

int TestDib::RowBytes() const {
  const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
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
  // The values run 3, 10, 17 and so on, and repeat only after 256 bytes.
  for (size_t i = 0; i < dib.bits.size(); ++i) dib.bits[i] = static_cast<BYTE>(i * 7 + 3);
  return dib;
}

DWORD QuadColour(int x, int y) {
  static const DWORD kColours[4][4] = {
      {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00},
      {0x00FFFF, 0xFF00FF, 0x000000, 0xFFFFFF},
      {0x808000, 0x008080, 0x800080, 0x404040},
      {0xC00000, 0x00C000, 0x0000C0, 0xC0C0C0},
  };
  // Unchecked: x and y must be 0 to 3.
  return kColours[y][x];
}

TestDib MakeQuadDib() { return MakeColourDib(4, 4, QuadColour); }

DWORD QuarterColour(int x, int y) {
  static const DWORD kQuarters[2][2] = {{0xE01010, 0x10E010}, {0x1010E0, 0xE0E010}};
  // Integer division picks the quarter, so (20, 5) reads kQuarters[0][1]; x and y must stay below
  // 32.
  return kQuarters[y / 16][x / 16];
}

TestDib MakeQuarterDib() { return MakeColourDib(32, 32, QuarterColour); }

std::vector<BYTE> BmpFileOf(const TestDib& dib) {
  DibBmpLayout layout{};
  if (!MeasureDibBmpFile(dib.Info()->bmiHeader, &layout)) return {};
  std::vector<BYTE> file(layout.nTotalBytes);
  WriteDibBmpFile(*dib.Info(), dib.bits.data(), layout, file.data());
  return file;
}
