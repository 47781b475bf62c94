#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>

// What GDI+ itself reads back from a written file, as an oracle apart from the converter.
struct DecodedFile {
  bool ok = false;
  GUID format{};
  UINT width = 0;
  UINT height = 0;
  std::unique_ptr<Gdiplus::Bitmap> bitmap;

  DWORD Pixel(int x, int y) const;  // 0x00RRGGBB
};

DecodedFile DecodeFile(const std::wstring& path);

// A 32-bit top-down DIB section selected into a memory DC, filled with one colour.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height, DWORD fill);
  ~MemoryCanvas();
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC Dc() const { return m_dc; }
  DWORD Pixel(int x, int y) const;  // 0x00RRGGBB

 private:
  int m_width;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  DWORD* m_pixels = nullptr;
};

// Colour channels each within tolerance.
bool ColourNear(DWORD actual, DWORD expected, int tolerance);
std::string ColourText(DWORD rgb);
