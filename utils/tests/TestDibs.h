#pragma once

#include <windows.h>

#include <vector>

// A bottom-up DIB made by a test: the header with its palette, and the padded pixel rows.
struct TestDib {
  std::vector<BYTE> info;  // BITMAPINFOHEADER followed by the palette
  std::vector<BYTE> bits;

  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
  int RowBytes() const;
};

// Every pixel byte and palette byte gets a value from its position, so that a copy from the
// wrong place shows. Palette entries are (i, 255 - i, i / 2).
TestDib MakePatternDib(int width, int height, WORD bitCount, DWORD paletteEntries);

// A 24-bit DIB whose pixel (x, y), y counted from the top, has colour(x, y) as 0x00RRGGBB.
template <typename ColourOf>
TestDib MakeColourDib(int width, int height, ColourOf colour) {
  TestDib dib = MakePatternDib(width, height, 24, 0);
  for (int y = 0; y < height; ++y) {
    BYTE* row = dib.bits.data() + static_cast<size_t>(height - 1 - y) * dib.RowBytes();
    for (int x = 0; x < width; ++x) {
      const DWORD rgb = colour(x, y);
      row[3 * x + 0] = static_cast<BYTE>(rgb);
      row[3 * x + 1] = static_cast<BYTE>(rgb >> 8);
      row[3 * x + 2] = static_cast<BYTE>(rgb >> 16);
    }
  }
  return dib;
}

// A 4 x 4 picture whose sixteen pixels all differ clearly.
DWORD QuadColour(int x, int y);
TestDib MakeQuadDib();

// 32 x 32 in four solid 16 x 16 quarters, so that interpolation and JPEG keep the colour
// everywhere but near the quarters' borders.
DWORD QuarterColour(int x, int y);
TestDib MakeQuarterDib();

// The BMP file of a DIB, made by the file builder alone (no converter).
std::vector<BYTE> BmpFileOf(const TestDib& dib);
