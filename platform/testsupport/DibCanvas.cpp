#include "testsupport/DibCanvas.h"

#include <algorithm>

namespace testsupport {

DibCanvas::DibCanvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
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
  dc_.Detach();
  SelectObject(hdc_, previous_);
  DeleteDC(hdc_);
  DeleteObject(bitmap_);
}

void DibCanvas::Fill(COLORREF cr) {
  GdiFlush();
  const uint32_t pixel = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
  std::fill(bits_, bits_ + width_ * height_, pixel);
}

COLORREF DibCanvas::At(int x, int y) const {
  const DWORD p = Pixel(x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

DWORD DibCanvas::Pixel(int x, int y) const {
  GdiFlush();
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

}  // namespace testsupport
