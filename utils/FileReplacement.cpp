#include "FileReplacement.h"

#include <algorithm>

namespace {

// The folder part of a path (up to and including its last backslash or slash); "." when the
// path names no folder.
CString FolderOf(const CString& strPath) {
  const int nSlash = std::max(strPath.ReverseFind(L'\\'), strPath.ReverseFind(L'/'));
  return nSlash >= 0 ? strPath.Left(nSlash + 1) : CString(L".");
}

BOOL WriteWhole(HANDLE hFile, const BYTE* pData, ULONGLONG nBytes) {
  constexpr DWORD kChunk = 1u << 24;
  while (nBytes > 0) {
    const DWORD nPart = nBytes > kChunk ? kChunk : static_cast<DWORD>(nBytes);
    DWORD nWritten = 0;
    if (!::WriteFile(hFile, pData, nPart, &nWritten, nullptr) || nWritten != nPart) return FALSE;
    pData += nPart;
    nBytes -= nPart;
  }
  return TRUE;
}

}  // namespace

BOOL ReplaceFileContents(const CString& strPath, const void* pData, ULONGLONG nBytes) {
  if (strPath.IsEmpty() || (pData == nullptr && nBytes > 0)) return FALSE;
  wchar_t temporary[MAX_PATH + 1] = {};
  // The temporary file must lie on the same volume for the rename to be a single step.
  if (::GetTempFileNameW(FolderOf(strPath), L"sav", 0, temporary) == 0) return FALSE;
  HANDLE hFile = ::CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BOOL bWritten = hFile != INVALID_HANDLE_VALUE && WriteWhole(hFile, static_cast<const BYTE*>(pData), nBytes) &&
                  ::FlushFileBuffers(hFile);
  if (hFile != INVALID_HANDLE_VALUE && !::CloseHandle(hFile)) bWritten = FALSE;
  if (!bWritten || !::MoveFileExW(temporary, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(temporary);
    return FALSE;
  }
  return TRUE;
}

BOOL FolderTakesNewFile(const CString& strPath) {
  wchar_t temporary[MAX_PATH + 1] = {};
  // Some systems give a name without having made the file: only a file that is there counts.
  if (::GetTempFileNameW(FolderOf(strPath), L"sav", 0, temporary) == 0 ||
      ::GetFileAttributesW(temporary) == INVALID_FILE_ATTRIBUTES) {
    return FALSE;
  }
  ::DeleteFileW(temporary);
  return TRUE;
}
