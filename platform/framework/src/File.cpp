// CFile over the Windows file functions, and CFileException.
#include "framework/File.h"

#include <algorithm>
#include <iterator>

// Wraps a Windows file handle and turns system failures into CFileException objects with a
// portable cause, the system code and the file name. Open reports failure through its return value
// and an optional pError, the reading, writing and positioning calls throw, and Abort ignores it.
// m_hFile tells whether a file is attached, and m_bCloseOnDelete whether the object opened it
// itself. A handle passed in by the caller therefore stays open after the destructor unless Close
// or Abort was called.
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {
// The texts follow the order of the causes from none to endOfFile, so a new cause needs its text
// at the matching place. %s takes the file name.
const wchar_t* const kFileCauseTexts[] = {
    L"No error occurred.",
    L"An unexpected error occurred while accessing %s.",
    L"%s was not found.",
    L"%s contains an incorrect path.",
    L"%s could not be opened because there are too many open files.",
    L"Access to %s was denied.",
    L"An incorrect file handle was associated with %s.",
    L"%s could not be removed because it is the current directory.",
    L"%s could not be created because the directory is full.",
    L"Seek failed on %s.",
    L"A hardware I/O error was reported while accessing %s.",
    L"A sharing violation occurred while accessing %s.",
    L"A locking violation occurred while accessing %s.",
    L"Disk full while accessing %s.",
    L"An attempt was made to access %s past its end.",
};
}  // namespace

BOOL CFileException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return AfxFormatCauseMessage(kFileCauseTexts, static_cast<int>(std::size(kFileCauseTexts)), m_cause, m_strFileName, lpszError, nMaxError,
                               pnHelpContext);
}

// Many system codes share one cause, so the exact reason survives only in m_lOsError, which the
// throwing functions fill beside the cause.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    // A name that is already taken counts as denied access, since no separate cause is used for
    // it.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_LOCK_FAILED: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, LPCWSTR lpszFileName) {
  throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCWSTR lpszFileName) {
  throw CFileException(cause, lOsError, lpszFileName);
}

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Attaches without taking ownership: m_bCloseOnDelete stays FALSE, so neither the destructor nor a
// later Open closes this handle.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// Delegating to CFile() sets both fields before Open tests them. It also means the destructor runs
// when the throw leaves this constructor, and it then finds no handle to close.
CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) throw error;
}

CFile::~CFile() {
  // Abort rather than Close, because Close can throw and a destructor must not.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_bCloseOnDelete) Abort();  // a file it opened before; an attached handle stays open
  m_hFile = hFileNull;
  // Stored before the attempt, so the name is kept even when opening fails.
  m_strFileName = lpszFileName;

  DWORD dwAccess = 0;
  // The two low bits hold the access mode; a value other than modeRead or modeWrite asks for both
  // rights.
  switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    default: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
  }
  DWORD dwShare = 0;
  // The flags say what to deny, Windows wants what to allow, so shareDenyWrite becomes permission
  // for others to read.
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: dwShare = 0; break;  // shareCompat and shareExclusive
  }
  DWORD dwCreate = OPEN_EXISTING;
  // modeNoTruncate matters only together with modeCreate: OPEN_ALWAYS keeps the content of an
  // existing file, CREATE_ALWAYS empties it. Without modeCreate a missing file is an error.
  if (nOpenFlags & modeCreate) dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  // Child processes can inherit the handle unless modeNoInherit is given.
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};

  HANDLE hFile = ::CreateFileW(lpszFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    if (pError != nullptr) {
      // Read before anything else, since a later system call could overwrite the code.
      const LONG lOsError = static_cast<LONG>(::GetLastError());
      pError->m_lOsError = lOsError;
      pError->m_cause = CFileException::OsErrorToException(lOsError);
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_hFile = hFile;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero = {}, position = {};
  // Moving by zero bytes from the current place changes nothing but reports where the pointer is.
  if (!::SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) {
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
  }
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  // nFrom goes to Windows unchanged, so values beyond end are refused here. The -1 stands in for a
  // system code, as no system call has failed.
  if (nFrom > end) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  LARGE_INTEGER distance, position = {};
  distance.QuadPart = lOff;
  if (!::SetFilePointerEx(m_hFile, distance, &position, nFrom)) {
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
  }
  return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  // SetEndOfFile cuts or extends the file at its pointer, so the pointer has to move first, and it
  // stays there. SetLength(4) on a 10 byte file leaves 4 bytes and position 4.
  Seek(static_cast<LONGLONG>(dwNewLen), begin);
  if (!::SetEndOfFile(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(m_hFile, &size)) {
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
  }
  return static_cast<ULONGLONG>(size.QuadPart);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  // Tested before the pointer, so a null buffer is accepted with a zero count.
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  DWORD dwRead = 0;
  if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, nullptr)) {
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
  }
  // Can be less than nCount, and is 0 at the end of a disk file; that is a normal result, not an
  // exception.
  return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  DWORD dwWritten = 0;
  if (!::WriteFile(m_hFile, lpBuf, nCount, &dwWritten, nullptr)) {
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
  }
  // WriteFile can succeed with fewer bytes than asked; that is treated as a full disk, and the
  // bytes already written remain in the file.
  if (dwWritten != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::Flush() {
  if (m_hFile != hFileNull && !::FlushFileBuffers(m_hFile)) {
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
  }
}

void CFile::Close() {
  BOOL bError = FALSE;
  // Closes an attached handle too, whatever m_bCloseOnDelete says.
  if (m_hFile != hFileNull) bError = !::CloseHandle(m_hFile);
  // Both fields are reset before the possible throw, so the object counts as closed even after a
  // failure and the destructor does not close the handle a second time.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  if (bError) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) ::CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const {
  // ReverseFind gives -1 when nothing is found, so a bare name starts at 0 and is returned whole.
  // For C:\dir/a.txt the later separator is at 6, and Mid(7) gives a.txt.
  const int nSlash = std::max(m_strFileName.ReverseFind(L'\\'), m_strFileName.ReverseFind(L'/'));
  return m_strFileName.Mid(nSlash + 1);
}

void CFile::Rename(LPCWSTR lpszOldName, LPCWSTR lpszNewName) {
  // An existing target is not replaced: the move fails and surfaces as accessDenied, reported with
  // the old name.
  if (!::MoveFileW(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszOldName);
}

void CFile::Remove(LPCWSTR lpszFileName) {
  if (!::DeleteFileW(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszFileName);
}
