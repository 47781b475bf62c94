/*
 * Writes a picture to disk in three pieces, file header, picture header and rows, and deletes the
 * file again when a write or the close fails.
 */
#include "stillcapture/snapview/SnapshotBmp.h"

#include <algorithm>

namespace {

BOOL WriteAll(HANDLE hFile, const void* pData, ULONGLONG nBytes) {
  const BYTE* pAt = static_cast<const BYTE*>(pData);
  while (nBytes > 0) {
    // WriteFile takes a 32-bit length and may write less than asked, so larger data goes out in
    // steps of at most 16 MiB.
    const DWORD nWant = static_cast<DWORD>(std::min<ULONGLONG>(nBytes, 1u << 24));
    DWORD nWritten = 0;
    if (!::WriteFile(hFile, pAt, nWant, &nWritten, nullptr) || nWritten == 0) return FALSE;
    pAt += nWritten;
    nBytes -= nWritten;
  }
  return TRUE;
}

}  // namespace

BOOL SaveSnapshotBmp(const CString& strPath, const CSnapshotPicture& picture) {
  HANDLE hFile = ::CreateFileW(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return FALSE;
  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;  // "BM"
  fileHeader.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  fileHeader.bfSize = static_cast<DWORD>(fileHeader.bfOffBits + picture.ImageBytes());
  const BOOL bWritten = WriteAll(hFile, &fileHeader, sizeof(fileHeader)) &&
                        WriteAll(hFile, &picture.Header(), sizeof(BITMAPINFOHEADER)) &&
                        WriteAll(hFile, picture.Bits(), picture.ImageBytes());
  // The handle shares no access, so it must be closed before DeleteFileW can remove the file.
  const BOOL bClosed = ::CloseHandle(hFile);
  if (bWritten && bClosed) return TRUE;
  ::DeleteFileW(strPath);
  return FALSE;
}
