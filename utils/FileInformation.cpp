#include "FileInformation.h"

#include <cstring>
#include <set>
#include <tuple>

namespace {

constexpr DWORD kInvalidAttributes = INVALID_FILE_ATTRIBUTES;

bool HasValidAttributes(const WIN32_FIND_DATAW& fd) {
  return fd.dwFileAttributes != kInvalidAttributes;
}

bool EndsWithBackslash(const CString& text) {
  return !text.IsEmpty() && text[text.GetLength() - 1] == L'\\';
}

CString WithoutTrailingBackslash(const CString& text) {
  return EndsWithBackslash(text) ? text.Left(text.GetLength() - 1) : text;
}

// The text after the last '.'; the whole text when it has none.
CString SuffixOfName(const CString& name) {
  const int dot = name.ReverseFind(L'.');
  return dot < 0 ? name : name.Mid(dot + 1);
}

// What makes a folder the same folder however it is reached: its volume and its file index.
using FolderIdentity = std::tuple<DWORD, DWORD, DWORD>;

bool GetFolderIdentity(const CString& strDir, FolderIdentity* pIdentity) {
  // Backup semantics open a folder; the open follows a link to the folder it leads to.
  HANDLE folder = CreateFileW(strDir, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = GetFileInformationByHandle(folder, &info);
  CloseHandle(folder);
  if (!known) return false;
  *pIdentity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// Whether the search goes into the folder, noting it as entered when it does. A folder reached
// a second time (a link or junction back up the tree, or a second way to one folder) is not
// entered again, so no loop runs forever and no folder's contents are listed twice. A link whose
// folder cannot be identified is not entered; a plain folder always is, since it cannot lead
// back up the tree.
bool EnterFolder(const CString& strDir, bool bLink, std::set<FolderIdentity>* pEntered) {
  FolderIdentity identity;
  if (!GetFolderIdentity(strDir, &identity)) return !bLink;
  return pEntered->insert(identity).second;
}

// Appends the entries under strDir; false when its search cannot start.
bool SearchFolder(const CString& strDir, CTypedPtrList<CObList, CFileInformation*>* pList,
                  std::set<FolderIdentity>* pEntered) {
  WIN32_FIND_DATAW fd{};
  HANDLE search = FindFirstFileW(CFileInformation::ConcatPath(strDir, L"*.*"), &fd);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    auto* entry = new CFileInformation(fd, strDir);
    if (entry->IsCurrentDir() || entry->IsParentDir()) {
      delete entry;
    } else if (HasValidAttributes(fd) && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      pList->AddTail(entry);
      const CString strSubDir = CFileInformation::ConcatPath(strDir, entry->GetFileName());
      if (EnterFolder(strSubDir, (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                      pEntered))
        SearchFolder(strSubDir, pList, pEntered);
    } else if (entry->IsTemporaryFile() ||
               (HasValidAttributes(fd) &&
                (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))) {
      delete entry;
    } else {
      pList->AddTail(entry);
    }
  } while (FindNextFileW(search, &fd));
  FindClose(search);
  return true;
}

}  // namespace

CFileInformation::CFileInformation() : m_fd{} {}

CFileInformation::CFileInformation(CString strFilePath) : m_fd{} { Load(strFilePath); }

CFileInformation::CFileInformation(WIN32_FIND_DATAW fd, CString strDir)
    : m_strFileDir(strDir), m_fd(fd) {}

CFileInformation::CFileInformation(const CFileInformation& other)
    : CObject(), m_strFileDir(other.m_strFileDir), m_fd(other.m_fd) {}

CFileInformation& CFileInformation::operator=(const CFileInformation& other) {
  m_strFileDir = other.m_strFileDir;
  m_fd = other.m_fd;
  return *this;
}

CFileInformation::~CFileInformation() = default;

CString CFileInformation::GetFileName() const { return CString(m_fd.cFileName); }

CString CFileInformation::GetFileSuffix() const { return SuffixOfName(GetFileName()); }

CString CFileInformation::GetFileDir() const { return m_strFileDir; }

CString CFileInformation::GetFilePath() const { return ConcatPath(m_strFileDir, GetFileName()); }

BOOL CFileInformation::IsCurrentDir() const { return std::wcscmp(m_fd.cFileName, L".") == 0; }

BOOL CFileInformation::IsParentDir() const { return std::wcscmp(m_fd.cFileName, L"..") == 0; }

BOOL CFileInformation::IsTemporaryFile() const {
  if (HasValidAttributes(m_fd) && (m_fd.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY)) return TRUE;
  CString name = GetFileName();
  name.MakeLower();
  return (!name.IsEmpty() && name[0] == L'~') || name.Find(L".tmp") >= 0 ||
         name.Find(L".bak") >= 0;
}

BOOL CFileInformation::IsExist() const {
  const CString path = GetFilePath();
  if (path.IsEmpty()) return FALSE;
  HANDLE file = CreateFileW(path, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

BOOL CFileInformation::Load(CString strFilePath) {
  const CString path = WithoutTrailingBackslash(strFilePath);
  WIN32_FIND_DATAW fd{};
  HANDLE search = FindFirstFileW(path, &fd);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(search);
  m_fd = fd;
  m_strFileDir = GetDirFromPath(path);
  return TRUE;
}

CString CFileInformation::ConcatPath(CString strDir, CString strName) {
  if (!strDir.IsEmpty() && !EndsWithBackslash(strDir)) return strDir + L"\\" + strName;
  return strDir + strName;
}

CString CFileInformation::GetDirFromPath(CString strPath) {
  const int slash = strPath.ReverseFind(L'\\');
  return slash < 0 ? CString() : strPath.Left(slash);
}

CString CFileInformation::GetNameFromPath(CString strPath) {
  const int slash = strPath.ReverseFind(L'\\');
  return slash < 0 ? CString() : strPath.Mid(slash + 1);
}

CString CFileInformation::GetSuffixFromPath(CString strPath) {
  return SuffixOfName(GetNameFromPath(strPath));
}

int CFileInformation::SearchFiles(CString strDir,
                                  CTypedPtrList<CObList, CFileInformation*>* pList) {
  if (!pList) return 0;
  std::set<FolderIdentity> entered;
  EnterFolder(strDir, false, &entered);
  if (!SearchFolder(strDir, pList, &entered)) return 0;
  return static_cast<int>(pList->GetCount());
}

BOOL CFileInformation::RemoveFiles(CObList* pList) {
  if (!pList || pList->IsEmpty()) return FALSE;
  // Each entry leaves the list as it is deleted, so that a list left by the exception holds
  // no deleted entry that a second call would delete again.
  while (!pList->IsEmpty()) {
    CObject* entry = pList->GetHead();
    if (!entry) throw CNullFileEntryException();
    pList->RemoveHead();
    delete entry;
  }
  return TRUE;
}

BOOL CNullFileEntryException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError,
                                              PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  lstrcpynW(lpszError, L"pFDI == NULL", static_cast<int>(nMaxError));
  return TRUE;
}

void CFileInformation::CreateDirectories(CString strDir) {
  if (strDir.IsEmpty()) return;
  const CString dir = WithoutTrailingBackslash(strDir);
  if (dir.IsEmpty() || dir[dir.GetLength() - 1] == L':') return;
  CreateDirectories(GetDirFromPath(dir));
  CreateDirectoryW(dir, nullptr);  // an existing folder is no error
}
