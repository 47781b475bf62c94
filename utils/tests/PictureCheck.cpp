/*
 * Reads a picture file back through GDI+ and compares colours as 0x00RRGGBB values. DecodeFile
 * needs GDI+ already started, and its result must be checked for ok before Pixel is called,
 * because after a failed load the bitmap may be null.
 */
#include "PictureCheck.h"

#include <cstdio>
#include <cstdlib>

DWORD DecodedFile::Pixel(int x, int y) const {
  Gdiplus::Color colour;
  bitmap->GetPixel(x, y, &colour);
  return static_cast<DWORD>(colour.GetR()) << 16 | colour.GetG() << 8 | colour.GetB();
}

DecodedFile DecodeFile(const std::wstring& path) {
  DecodedFile decoded;
  decoded.bitmap.reset(Gdiplus::Bitmap::FromFile(path.c_str()));
  if (!decoded.bitmap || decoded.bitmap->GetLastStatus() != Gdiplus::Ok) return decoded;
  decoded.bitmap->GetRawFormat(&decoded.format);
  decoded.width = decoded.bitmap->GetWidth();
  decoded.height = decoded.bitmap->GetHeight();
  decoded.ok = true;
  return decoded;
}

bool ColourNear(DWORD actual, DWORD expected, int tolerance) {
  // Each channel is compared alone: 0x0000FF and 0x000100 are neighbours as numbers, yet differ by
  // 255 in blue.
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance) return false;
  }
  return true;
}

std::string ColourText(DWORD rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06lX", static_cast<unsigned long>(rgb & 0xFFFFFF));
  return text;
}
