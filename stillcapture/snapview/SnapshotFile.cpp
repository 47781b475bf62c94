/*
 * Loads a raw 24-bit snapshot as a device-independent bitmap, and only when the file proves whole.
 * ReadSnapshotFile fetches the bytes and reports the length it saw, ParseSnapshot checks the
 * sizes, the exact length and the end marker, and Assign copies the pixels into padded rows. The
 * picture is cleared first, so any result but kComplete leaves it empty.
 */
#include "stillcapture/snapview/SnapshotFile.h"

#include <algorithm>

#include "utils/DibBmpFile.h"

namespace {

constexpr BYTE kEndMarker[2] = {0xFF, 0xD9};

BOOL SizesInRange(ULONGLONG nWidth, ULONGLONG nHeight) {
  return nWidth > 0 && nHeight > 0 && nWidth <= kMaxSnapshotWidth && nHeight <= kMaxSnapshotHeight;
}

}  // namespace

ULONGLONG SnapshotFileBytes(ULONGLONG nWidth, ULONGLONG nHeight) {
  return kSnapshotHeaderBytes + nWidth * nHeight * 3 + kSnapshotMarkerBytes;
}

// Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
ULONGLONG CSnapshotPicture::RowBytes() const { return (static_cast<ULONGLONG>(m_header.biWidth) * 3 + 3) & ~3ull; }

void CSnapshotPicture::Clear() {
  m_header = Rgb24DibHeader(0, 0);
  m_bits.clear();
  m_bits.shrink_to_fit();
}

BOOL CSnapshotPicture::Assign(int nWidth, int nHeight, const BYTE* pPixels, ULONGLONG nPixelBytes) {
  Clear();
  if (nWidth < 0 || nHeight < 0 || !SizesInRange(nWidth, nHeight)) return FALSE;
  const ULONGLONG nSourceRow = static_cast<ULONGLONG>(nWidth) * 3;
  if (nPixelBytes < nSourceRow * static_cast<ULONGLONG>(nHeight)) return FALSE;
  m_header.biWidth = nWidth;
  m_header.biHeight = nHeight;
  const ULONGLONG nRow = RowBytes();
  // The zero fill sets the padding bytes; source rows have none, so each row is copied separately.
  // At width 5, row 2 moves from offset 30 to 32.
  m_bits.assign(static_cast<size_t>(nRow * static_cast<ULONGLONG>(nHeight)), 0);
  for (int y = 0; y < nHeight; ++y) {
    ::memcpy(m_bits.data() + nRow * y, pPixels + nSourceRow * y, static_cast<size_t>(nSourceRow));
  }
  m_header.biSizeImage = static_cast<DWORD>(m_bits.size());
  return TRUE;
}

SnapshotRead ParseSnapshot(const BYTE* pBytes, ULONGLONG nBytes, CSnapshotPicture* pPicture) {
  pPicture->Clear();
  // Checked first, since the size fields and the marker are read from the buffer below.
  if (nBytes < kSnapshotHeaderBytes + kSnapshotMarkerBytes) return SnapshotRead::kIncomplete;
  // Sizes are stored low byte first: 80 02 is 640.
  const ULONGLONG nWidth = pBytes[0] | (pBytes[1] << 8);
  const ULONGLONG nHeight = pBytes[2] | (pBytes[3] << 8);
  if (!SizesInRange(nWidth, nHeight) || nBytes != SnapshotFileBytes(nWidth, nHeight)) return SnapshotRead::kIncomplete;
  if (::memcmp(pBytes + nBytes - kSnapshotMarkerBytes, kEndMarker, sizeof(kEndMarker)) != 0) {
    return SnapshotRead::kIncomplete;
  }
  pPicture->Assign(static_cast<int>(nWidth), static_cast<int>(nHeight), pBytes + kSnapshotHeaderBytes,
                   nBytes - kSnapshotHeaderBytes - kSnapshotMarkerBytes);
  return SnapshotRead::kComplete;
}

SnapshotRead ReadSnapshotFile(const CString& strPath, CSnapshotPicture* pPicture, ULONGLONG* pLength) {
  pPicture->Clear();
  if (pLength != nullptr) *pLength = 0;
  // Sharing write and delete access lets the open succeed while another program still has the file
  // open for writing.
  HANDLE hFile = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return SnapshotRead::kNotOpened;
  // The length is checked against the largest snapshot before anything is allocated for it.
  LARGE_INTEGER size{};
  std::vector<BYTE> bytes;
  BOOL bRead = ::GetFileSizeEx(hFile, &size) && size.QuadPart >= 0;
  // Reported even when the file is then refused, because the caller compares lengths between reads
  // to see whether it is still growing.
  if (bRead && pLength != nullptr) *pLength = static_cast<ULONGLONG>(size.QuadPart);
  bRead = bRead && static_cast<ULONGLONG>(size.QuadPart) <= SnapshotFileBytes(kMaxSnapshotWidth, kMaxSnapshotHeight);
  if (bRead) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t nDone = 0;
    while (bRead && nDone < bytes.size()) {
      DWORD nChunk = 0;
      const DWORD nWant = static_cast<DWORD>(std::min<size_t>(bytes.size() - nDone, 1u << 24));
      // A read of 0 bytes means the file became shorter than its measured length; it ends the loop
      // as incomplete.
      bRead = ::ReadFile(hFile, bytes.data() + nDone, nWant, &nChunk, nullptr) && nChunk > 0;
      nDone += nChunk;
    }
    // A file that grew meanwhile is still being written.
    BYTE extra = 0;
    DWORD nExtra = 0;
    if (bRead && ::ReadFile(hFile, &extra, 1, &nExtra, nullptr) && nExtra != 0) bRead = FALSE;
  }
  ::CloseHandle(hFile);
  if (!bRead) return SnapshotRead::kIncomplete;
  return ParseSnapshot(bytes.data(), bytes.size(), pPicture);
}
