#include "documents/SavedPicture.h"

#include "utils/DibBmpFile.h"

BITMAPINFOHEADER PictureHeader(int nWidth, int nHeight) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = nWidth;
  header.biHeight = nHeight;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  return header;
}

BOOL BuildSavedBitmap(int nWidth, int nHeight, const std::vector<BYTE>& bits, std::vector<BYTE>& file) {
  BITMAPINFO info{};
  info.bmiHeader = PictureHeader(nWidth, nHeight);
  DibBmpLayout layout{};
  if (!MeasureDibBmpFile(info.bmiHeader, &layout)) return FALSE;
  if (static_cast<UINT64>(bits.size()) < layout.nPixelBytes) return FALSE;
  file.assign(static_cast<size_t>(layout.nTotalBytes), 0);
  WriteDibBmpFile(info, bits.data(), layout, file.data());
  // The file's size field stays 0, as the program has always written it; readers go by the
  // headers' sizes.
  for (int i = 2; i < 6; ++i) file[i] = 0;
  return TRUE;
}
