/*
 * Writes and reads whole files as raw bytes, and gives a test a temporary folder of its own that
 * is removed with its contents when the object is destroyed.
 */
#include "testsupport/TestFiles.h"

namespace testsupport {

namespace {

void RemoveTree(const CString& strFolder) {
  WIN32_FIND_DATAW fd{};
  HANDLE hFind = ::FindFirstFileW(strFolder + L"\\*", &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      const CString strName(fd.cFileName);
      // Without this the recursion would enter the folder itself and its parent. The continue
      // still runs FindNextFileW in the loop's condition.
      if (strName == L"." || strName == L"..") continue;
      const CString strPath = strFolder + L"\\" + strName;
      // A file's attributes are reset first, as DeleteFileW refuses a read-only file.
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(strPath);
      } else {
        ::SetFileAttributesW(strPath, FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(strPath);
      }
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
  }
  ::RemoveDirectoryW(strFolder);
}

}  // namespace

BOOL WriteWholeFile(const CString& strPath, const std::string& strBytes) {
  HANDLE hFile = ::CreateFileW(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return FALSE;
  DWORD nWritten = 0;
  // A short write counts as failure too.
  const BOOL bWritten = ::WriteFile(hFile, strBytes.data(), static_cast<DWORD>(strBytes.size()), &nWritten, nullptr) &&
                        nWritten == strBytes.size();
  ::CloseHandle(hFile);
  return bWritten;
}

std::string ReadWholeFile(const CString& strPath) {
  HANDLE hFile = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The marker tells a file that cannot be opened from an empty one.
  if (hFile == INVALID_HANDLE_VALUE) return std::string("<missing>");
  std::string bytes;
  char buffer[65536];
  DWORD nRead = 0;
  while (::ReadFile(hFile, buffer, sizeof(buffer), &nRead, nullptr) && nRead > 0) bytes.append(buffer, nRead);
  ::CloseHandle(hFile);
  return bytes;
}

TemporaryFolder::TemporaryFolder(LPCWSTR lpszTag) {
  wchar_t base[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, base);
  // The counter is shared by the whole process, and the process id keeps programs running side by
  // side apart.
  static LONG s_nCounter = 0;
  for (;;) {
    CString strPath;
    strPath.Format(L"%stest_%s_%lu_%ld", base, lpszTag, ::GetCurrentProcessId(), ::InterlockedIncrement(&s_nCounter));
    if (::CreateDirectoryW(strPath, nullptr)) {
      m_strPath = strPath;
      return;
    }
    // A taken name leads to the next number; another error would repeat, so the path stays empty
    // and the destructor deletes nothing.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return;
  }
}

TemporaryFolder::~TemporaryFolder() {
  if (!m_strPath.IsEmpty()) RemoveTree(m_strPath);
}

}  // namespace testsupport
