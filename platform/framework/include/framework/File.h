#pragma once
// CFile, a file of the operating system opened by name or attached by handle, and
// CFileException with the causes of the class library.

#include "framework/Exception.h"
#include "framework/String.h"

class FRAMEWORK_API CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCWSTR lpszFileName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  // The cause that a Windows error code (GetLastError) stands for.
  static int OsErrorToException(LONG lOsError);
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCWSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] FRAMEWORK_API void AfxThrowFileException(int cause, LONG lOsError = -1, LPCWSTR lpszFileName = nullptr);

class FRAMEWORK_API CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  static const HANDLE hFileNull;  // INVALID_HANDLE_VALUE: no file

  CFile();
  explicit CFile(HANDLE hFile);  // attaches; the handle is not closed with the object
  // Opens the file; a failure raises CFileException.
  CFile(LPCWSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;  // closes a file it opened (without raising)

  operator HANDLE() const { return m_hFile; }

  // Opens the file; FALSE on failure, with the cause in *pError when given.
  virtual BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetLength() const;
  // Reads up to nCount bytes and returns how many were read (0 at the end of the file).
  virtual UINT Read(void* lpBuf, UINT nCount);
  // Writes all nCount bytes or raises CFileException.
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual void Flush();
  virtual void Close();  // raises CFileException when closing fails
  virtual void Abort();  // closes, never raises

  virtual CString GetFileName() const;  // the name without its folder
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual void SetFilePath(LPCWSTR lpszNewName) { m_strFileName = lpszNewName; }

  static void Rename(LPCWSTR lpszOldName, LPCWSTR lpszNewName);
  static void Remove(LPCWSTR lpszFileName);

  HANDLE m_hFile;

protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};
