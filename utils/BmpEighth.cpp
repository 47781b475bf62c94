/*
 * Produces a picture at one eighth of its width and height without decoding all of it where the
 * format allows. ReadPictureEighth tries the file as an uncompressed BMP first, where
 * ReadBmpEighth samples every eighth pixel of every eighth row straight from disk. If that fails,
 * a file that starts like a JPEG is read into memory and handed to DecodeJpegEighth. A false
 * result means that no eighth was made and the caller needs another way to get the picture.
 */
#include "BmpEighth.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;
// A JPEG file is read whole for its eighth: a larger one is left to the whole decoder.
constexpr UINT64 kMaxJpegBytes = 256u << 20;

// Builds the value byte by byte, lowest first as BMP stores it, so p needs no alignment.
std::uint32_t Le32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The offset travels in the OVERLAPPED structure, so each read names its own place and does not
// depend on the file pointer. A short read counts as a failure.
bool ReadAt(HANDLE hFile, std::uint64_t nOffset, BYTE* pBuffer, DWORD nBytes) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(nOffset);
  at.OffsetHigh = static_cast<DWORD>(nOffset >> 32);
  DWORD nRead = 0;
  return ::ReadFile(hFile, pBuffer, nBytes, &nRead, &at) && nRead == nBytes;
}

// Closes the handle on every return path; copying is deleted because two owners would close it
// twice.
class CFileHandle {
public:
  explicit CFileHandle(HANDLE hFile) : m_hFile(hFile) {}
  ~CFileHandle() {
    if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
  }
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;
  HANDLE Get() const { return m_hFile; }

private:
  HANDLE m_hFile;
};

}  // namespace

bool ReadBmpEighth(LPCWSTR lpszPath, JpegEighth* pOut) {
  if (lpszPath == nullptr || pOut == nullptr) return false;
  CFileHandle file(::CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_RANDOM_ACCESS, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(file.Get(), &length) || length.QuadPart < kFileHeaderBytes + kInfoHeaderBytes) return false;
  const std::uint64_t nFileBytes = static_cast<std::uint64_t>(length.QuadPart);

  BYTE header[kFileHeaderBytes + kInfoHeaderBytes];
  if (!ReadAt(file.Get(), 0, header, sizeof(header)) || header[0] != 'B' || header[1] != 'M') return false;
  const BYTE* info = header + kFileHeaderBytes;
  const std::uint32_t nPixelOffset = Le32(header + 10);
  const std::uint32_t nInfoBytes = Le32(info);
  const std::int32_t nWidth = static_cast<std::int32_t>(Le32(info + 4));
  const std::int32_t nRawHeight = static_cast<std::int32_t>(Le32(info + 8));
  const std::uint16_t nPlanes = Le16(info + 12);
  const std::uint16_t nBitCount = Le16(info + 14);
  const std::uint32_t nCompression = Le32(info + 16);
  // INT32_MIN is refused because its positive counterpart, 2^31, does not fit the int height
  // stored in the result.
  if (nInfoBytes < kInfoHeaderBytes || nPlanes != 1 || (nBitCount != 24 && nBitCount != 32) ||
      nCompression != BI_RGB || nWidth <= 0 || nRawHeight == 0 || nRawHeight == INT32_MIN) {
    return false;
  }
  const bool bTopDown = nRawHeight < 0;
  const std::uint64_t nHeight = bTopDown ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(nRawHeight))
                                         : static_cast<std::uint64_t>(nRawHeight);
  // Rows are padded to a multiple of 4 bytes: 17 pixels of 24 bits are 408 bits, which become 13 *
  // 4 = 52 bytes. Even the largest width and height keep the product with nHeight below 2^64.
  const std::uint64_t nRowBytes = (static_cast<std::uint64_t>(nWidth) * nBitCount + 31) / 32 * 4;
  // Every row must lie in the file: a file cut short is left to the whole decoder.
  if (nPixelOffset < kFileHeaderBytes + nInfoBytes || nPixelOffset > nFileBytes ||
      nRowBytes * nHeight > nFileBytes - nPixelOffset) {
    return false;
  }

  const int nBytesPerPixel = nBitCount / 8;
  // Rounding up keeps a partial last block: a width of 17 gives 3 pixels, sampled at x = 0, 8 and
  // 16.
  const int nEighthWidth = static_cast<int>((static_cast<std::uint64_t>(nWidth) + 7) / 8);
  const int nEighthHeight = static_cast<int>((nHeight + 7) / 8);
  // Only the part of a row up to its last sampled pixel is read.
  const DWORD nSampledBytes = static_cast<DWORD>((static_cast<std::uint64_t>(nEighthWidth) - 1) * 8 * nBytesPerPixel +
                                                 nBytesPerPixel);
  // For a width of 17 at 24 bits this is 2 * 8 * 3 + 3 = 51 bytes.
  std::vector<BYTE> row(nSampledBytes);
  std::vector<std::uint32_t> pixels(static_cast<size_t>(nEighthWidth) * static_cast<size_t>(nEighthHeight));
  for (int r = 0; r < nEighthHeight; ++r) {
    const std::uint64_t nTopRow = static_cast<std::uint64_t>(r) * 8;
    // A positive height means the bottom row comes first in the file: with 20 rows, output row 1
    // is picture row 8 and file row 20 - 1 - 8 = 11.
    const std::uint64_t nFileRow = bTopDown ? nTopRow : nHeight - 1 - nTopRow;
    if (!ReadAt(file.Get(), nPixelOffset + nFileRow * nRowBytes, row.data(), nSampledBytes)) return false;
    std::uint32_t* out = pixels.data() + static_cast<size_t>(r) * nEighthWidth;
    for (int x = 0; x < nEighthWidth; ++x) {
      const BYTE* p = row.data() + static_cast<size_t>(x) * 8 * nBytesPerPixel;
      // The bytes lie in the order blue, green, red. Alpha is set to opaque, and the fourth byte
      // of a 32-bit pixel is ignored.
      out[x] = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    }
  }
  // The result is filled in only after every row has been read, so a failure leaves pOut as it
  // was.
  pOut->nWidth = nWidth;
  pOut->nHeight = static_cast<int>(nHeight);
  pOut->nEighthWidth = nEighthWidth;
  pOut->nEighthHeight = nEighthHeight;
  pOut->pixels = std::move(pixels);
  return true;
}

bool ReadPictureEighth(LPCWSTR lpszPath, JpegEighth* pOut) {
  if (!lpszPath || !pOut) return false;
  if (ReadBmpEighth(lpszPath, pOut)) return true;
  CFileHandle file(::CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length{};
  BYTE start[2] = {};
  // The two bytes FF D8 are the JPEG start marker. The size limit is checked before the buffer is
  // allocated, and it also keeps the length within the DWORD that ReadAt takes.
  if (!::GetFileSizeEx(file.Get(), &length) || length.QuadPart < 2 || static_cast<UINT64>(length.QuadPart) > kMaxJpegBytes ||
      !ReadAt(file.Get(), 0, start, 2) || start[0] != 0xFF || start[1] != 0xD8) {
    return false;
  }
  std::vector<BYTE> bytes(static_cast<size_t>(length.QuadPart));
  return ReadAt(file.Get(), 0, bytes.data(), static_cast<DWORD>(bytes.size())) &&
         DecodeJpegEighth(bytes.data(), bytes.size(), pOut);
}
