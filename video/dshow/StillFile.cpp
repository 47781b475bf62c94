// Still files: their headers, masks and checks.
#include "video/dshow/StillFile.h"

#include <cstring>

namespace {

// Makes BMP files in memory and writes them to disk in one piece. Both makers clear the output,
// check the claimed sizes, size the vector once and then fill it at fixed offsets, so a refused
// still leaves an empty vector. The offsets are summed in 64 bits, and the cap of kMaxStillBytes
// keeps the totals within the DWORD fields of the file header. WriteStillFile takes the finished
// bytes and knows nothing of their format.
constexpr ULONGLONG kFileHeaderSize = sizeof(BITMAPFILEHEADER);  // 14
constexpr ULONGLONG kInfoHeaderSize = sizeof(BITMAPINFOHEADER);  // 40
constexpr ULONGLONG kMasksSize = 3 * sizeof(DWORD);

// Copied bytewise because the file header's fields at 2, 6 and 10 are not all DWORD-aligned. The
// caller must have sized the vector already.
void PutDword(std::vector<BYTE>& file, size_t nOffset, DWORD dwValue) {
  std::memcpy(file.data() + nOffset, &dwValue, sizeof(dwValue));
}

// A file header for a file of nFileSize bytes whose pixels start at nBitsOffset.
void PutFileHeader(std::vector<BYTE>& file, DWORD nFileSize, DWORD nBitsOffset) {
  file[0] = 'B';
  file[1] = 'M';
  PutDword(file, 2, nFileSize);
  PutDword(file, 6, 0);
  PutDword(file, 10, nBitsOffset);
}

}  // namespace

BOOL MakeGrabberStill(const BITMAPINFOHEADER& header, int nLayout, const BYTE* pBits, ULONGLONG cbBits,
                      std::vector<BYTE>& file) {
  file.clear();
  // A palette would have to come from the grabber, which does not give one.
  if (header.biSize != kInfoHeaderSize || header.biBitCount <= 8 || pBits == nullptr || cbBits == 0 ||
      cbBits > kMaxStillBytes) {
    return FALSE;
  }
  const bool bMasks = nLayout != STILL_LAYOUT_NONE && header.biBitCount == 16;
  // For a 320 x 240 frame in 5-6-5 the offset is 14 + 40 + 12 = 66, and with 153600 bytes of
  // pixels the file has 153666.
  const ULONGLONG nBitsOffset = kFileHeaderSize + kInfoHeaderSize + (bMasks ? kMasksSize : 0);
  file.resize(static_cast<size_t>(nBitsOffset + cbBits));
  PutFileHeader(file, static_cast<DWORD>(nBitsOffset + cbBits), static_cast<DWORD>(nBitsOffset));
  BITMAPINFOHEADER written = header;
  // Readers take masks only from a header that says they follow.
  if (bMasks) written.biCompression = BI_BITFIELDS;
  std::memcpy(file.data() + kFileHeaderSize, &written, sizeof(written));
  if (bMasks) {
    const size_t nMasks = static_cast<size_t>(kFileHeaderSize + kInfoHeaderSize);
    // Any layout other than 5-6-5 is written with the 5-5-5 masks.
    const bool b565 = nLayout == STILL_LAYOUT_565;
    PutDword(file, nMasks, b565 ? 0xF800 : 0x7C00);
    PutDword(file, nMasks + 4, b565 ? 0x07E0 : 0x03E0);
    PutDword(file, nMasks + 8, 0x001F);
  }
  std::memcpy(file.data() + nBitsOffset, pBits, static_cast<size_t>(cbBits));
  return TRUE;
}

BOOL MakeRendererStill(const BYTE* pDib, ULONGLONG cbDib, std::vector<BYTE>& file) {
  file.clear();
  if (pDib == nullptr || cbDib < kInfoHeaderSize || cbDib > kMaxStillBytes) return FALSE;
  BITMAPINFOHEADER header;
  std::memcpy(&header, pDib, sizeof(header));
  if (header.biSize < kInfoHeaderSize || header.biSize > cbDib) return FALSE;
  // What stands between the header and the pixels: the masks of a bit-field DIB with a plain
  // info header, or the palette.
  ULONGLONG nColourTable = 0;
  // A longer info header carries its masks inside biSize, so nothing is added for it.
  if (header.biCompression == BI_BITFIELDS && header.biSize == kInfoHeaderSize) {
    nColourTable = kMasksSize;
  } else if (header.biBitCount != 0 && header.biBitCount <= 8) {
    // biClrUsed of 0 means a full palette: 8 bits give 256 entries of 4 bytes, so the pixels start
    // at 14 + 40 + 1024 = 1078 in the file.
    const ULONGLONG nEntries = header.biClrUsed != 0 ? header.biClrUsed : (1ull << header.biBitCount);
    nColourTable = nEntries * sizeof(RGBQUAD);
  }
  const ULONGLONG nBeforeBits = header.biSize + nColourTable;
  if (nBeforeBits > cbDib) return FALSE;
  file.resize(static_cast<size_t>(kFileHeaderSize + cbDib));
  PutFileHeader(file, static_cast<DWORD>(kFileHeaderSize + cbDib), static_cast<DWORD>(kFileHeaderSize + nBeforeBits));
  std::memcpy(file.data() + kFileHeaderSize, pDib, static_cast<size_t>(cbDib));
  return TRUE;
}

BOOL WriteStillFile(LPCWSTR pszPath, const std::vector<BYTE>& file) {
  // The 1024 bytes leave room for the headers the makers add to a still of the largest size.
  if (pszPath == nullptr || *pszPath == L'\0' || file.size() > kMaxStillBytes + 1024) return FALSE;
  const HANDLE hFile = ::CreateFileW(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return FALSE;
  DWORD nWritten = 0;
  const BOOL bWritten = ::WriteFile(hFile, file.data(), static_cast<DWORD>(file.size()), &nWritten, nullptr) &&
                        nWritten == file.size();
  const BOOL bClosed = ::CloseHandle(hFile);
  // CREATE_ALWAYS has already emptied any older file of that name, so deleting the partial one
  // loses nothing more.
  if (!bWritten || !bClosed) {
    ::DeleteFileW(pszPath);
    return FALSE;
  }
  return TRUE;
}
