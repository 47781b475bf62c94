#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>

#include "testsupport/DibCanvas.h"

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

// Colour channels each within tolerance.
bool ColourNear(DWORD actual, DWORD expected, int tolerance);
std::string ColourText(DWORD rgb);
