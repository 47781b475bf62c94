#pragma once
// A top-down 32-bit DIB section selected into a memory device context: tests draw into it
// through the device context and read back what landed, pixel by pixel.

#include <framework/framework.h>

#include <cstdint>
#include <vector>

namespace testsupport {

class DibCanvas {
 public:
  DibCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  CDC* Dc() { return &dc_; }
  HDC Hdc() const { return hdc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Fill(COLORREF cr);
  COLORREF At(int x, int y) const;
  DWORD Pixel(int x, int y) const;  // 0x00RRGGBB
  int Count(COLORREF cr) const;     // pixels of that colour
  std::vector<uint32_t> Pixels() const;
  // The pixels themselves (rows top to bottom), once GDI has finished drawing.
  uint32_t* Bits();
  // Writes the picture as a 32-bit .bmp file, for a person to look at; FALSE on failure.
  BOOL Save(const wchar_t* path) const;

 private:
  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  HDC hdc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  CDC dc_;
};

// The pixels (0x00RRGGBB, rows top down) of bitmap resource nID of the current resources.
std::vector<uint32_t> BitmapResourcePixels(UINT nID, int& width, int& height);
// The pixels of a .bmp file, as above; none (0 by 0) when it cannot be read.
std::vector<uint32_t> BitmapFilePixels(LPCWSTR lpszPath, int& width, int& height);
// The pixels of the screen under rect (screen coordinates), as Pixels() gives them.
std::vector<uint32_t> ScreenPixels(const RECT& rect);
// Whether cell nCell (cx by cy) of a horizontal strip sw pixels wide shows somewhere within a
// picture bw by bh, pixels of the strip's transparent colour (if any) matching anything.
constexpr uint32_t kNoTransparentColour = 0xFFFFFFFF;
bool PictureShowsStripCell(const std::vector<uint32_t>& picture, int bw, int bh, const std::vector<uint32_t>& strip,
                           int sw, int nCell, int cx, int cy, uint32_t transparent = kNoTransparentColour);

}  // namespace testsupport
