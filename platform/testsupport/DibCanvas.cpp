/*
 * Keeps a 32-bit picture in memory that GDI can draw on and the program can read pixel by pixel.
 * The constructor selects a DIB section into a memory device context, so both see the same
 * storage. GDI may batch its drawing, so the pixel accessors flush before they touch that storage.
 * The functions after the class use a canvas to turn resources, files and screen areas into plain
 * pixel vectors, which can then be searched for a cell of an image strip.
 */
#include "testsupport/DibCanvas.h"

#include <algorithm>

namespace testsupport {

DibCanvas::DibCanvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from top to bottom, so pixel (x, y) lies at y * width +
  // x. At 32 bits a pixel the rows need no padding.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<uint32_t*>(bits);
  hdc_ = CreateCompatibleDC(nullptr);
  previous_ = SelectObject(hdc_, bitmap_);
  dc_.Attach(hdc_);
  Fill(fill);
}

DibCanvas::~DibCanvas() {
  // The wrapper gives up the handle before it is deleted here, so it is not deleted twice. The
  // bitmap must be out of the device context before DeleteObject can free it.
  dc_.Detach();
  SelectObject(hdc_, previous_);
  DeleteDC(hdc_);
  DeleteObject(bitmap_);
}

void DibCanvas::Fill(COLORREF cr) {
  GdiFlush();
  // A COLORREF has red in its low byte, while the DIB has blue there, so the two are swapped.
  // RGB(255, 128, 0) is 0x000080FF as a COLORREF and is stored as 0x00FF8000.
  const uint32_t pixel = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
  std::fill(bits_, bits_ + width_ * height_, pixel);
}

COLORREF DibCanvas::At(int x, int y) const {
  const DWORD p = Pixel(x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

DWORD DibCanvas::Pixel(int x, int y) const {
  GdiFlush();
  // GDI leaves the top byte undefined for this format, so it is masked off before colours are
  // compared.
  return bits_[y * width_ + x] & 0x00FFFFFF;
}

int DibCanvas::Count(COLORREF cr) const {
  int n = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) n += At(x, y) == cr;
  return n;
}

std::vector<uint32_t> DibCanvas::Pixels() const {
  GdiFlush();
  return std::vector<uint32_t>(bits_, bits_ + width_ * height_);
}

uint32_t* DibCanvas::Bits() {
  GdiFlush();
  return bits_;
}

BOOL DibCanvas::Save(const wchar_t* path) const {
  GdiFlush();
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width_;
  // The file keeps the top-down order, so the pixels can be written out in one piece as they lie
  // in memory.
  header.biHeight = -height_;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const DWORD pixelBytes = static_cast<DWORD>(width_) * static_cast<DWORD>(height_) * 4;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = file.bfOffBits + pixelBytes;
  const HANDLE out = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  BOOL ok = WriteFile(out, &file, sizeof(file), &written, nullptr) &&
            WriteFile(out, &header, sizeof(header), &written, nullptr) &&
            WriteFile(out, bits_, pixelBytes, &written, nullptr);
  CloseHandle(out);
  return ok;
}

namespace {

// The pixels of a bitmap, which is deleted; an empty picture when there is none.
std::vector<uint32_t> PixelsOfBitmap(HBITMAP hbm, int& width, int& height) {
  BITMAP bm = {};
  if (hbm == nullptr || ::GetObjectW(hbm, sizeof(bm), &bm) == 0) {
    if (hbm != nullptr) ::DeleteObject(hbm);
    width = height = 0;
    return {};
  }
  width = bm.bmWidth;
  height = bm.bmHeight;
  // Copying through a canvas brings a bitmap of another colour depth to the same 32-bit, top-down
  // layout.
  DibCanvas canvas(width, height);
  HDC hMem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = ::SelectObject(hMem, hbm);
  ::BitBlt(canvas.Hdc(), 0, 0, width, height, hMem, 0, 0, SRCCOPY);
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  ::DeleteObject(hbm);
  return canvas.Pixels();
}

}  // namespace

std::vector<uint32_t> BitmapResourcePixels(UINT nID, int& width, int& height) {
  return PixelsOfBitmap(static_cast<HBITMAP>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nID), IMAGE_BITMAP,
                                                          0, 0, LR_CREATEDIBSECTION)),
                        width, height);
}

std::vector<uint32_t> BitmapFilePixels(LPCWSTR lpszPath, int& width, int& height) {
  return PixelsOfBitmap(
      static_cast<HBITMAP>(::LoadImageW(nullptr, lpszPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)),
      width, height);
}

std::vector<uint32_t> ScreenPixels(const RECT& rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  DibCanvas canvas(width, height);
  HDC hScreen = ::GetDC(nullptr);
  ::BitBlt(canvas.Hdc(), 0, 0, width, height, hScreen, rect.left, rect.top, SRCCOPY);
  ::ReleaseDC(nullptr, hScreen);
  return canvas.Pixels();
}

bool PictureShowsStripCell(const std::vector<uint32_t>& picture, int bw, int bh, const std::vector<uint32_t>& strip,
                           int sw, int nCell, int cx, int cy, uint32_t transparent) {
  // Each position where the whole cell fits is tried, and a cell larger than the picture fits
  // nowhere and gives false. Transparent pixels match anything, so a fully transparent cell
  // matches at the first position.
  for (int dy = 0; dy + cy <= bh; ++dy) {
    for (int dx = 0; dx + cx <= bw; ++dx) {
      bool bSame = true;
      for (int y = 0; y < cy && bSame; ++y) {
        for (int x = 0; x < cx && bSame; ++x) {
          // Cells lie side by side in the strip: with cx = 16, cell 2 starts at column 32 of each
          // row. The top byte is cleared here, so the transparent colour must be passed without
          // one.
          const uint32_t want = strip[static_cast<size_t>(y * sw + nCell * cx + x)] & 0xFFFFFF;
          if (want == transparent) continue;
          bSame = (picture[static_cast<size_t>((dy + y) * bw + dx + x)] & 0xFFFFFF) == want;
        }
      }
      if (bSame) return true;
    }
  }
  return false;
}

}  // namespace testsupport
