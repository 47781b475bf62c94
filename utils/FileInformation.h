#pragma once

#include <windows.h>

#include <framework/framework.h>

// One file-system entry: the folder it lies in and the find record of the entry itself; with
// the path operations used wherever the programs handle files.
class CFileInformation : public CObject {
 public:
  CFileInformation();
  // Loads the entry at the path; an empty entry when nothing is there.
  explicit CFileInformation(CString strFilePath);
  CFileInformation(WIN32_FIND_DATAW fd, CString strDir);
  CFileInformation(const CFileInformation& other);
  CFileInformation& operator=(const CFileInformation& other);
  virtual ~CFileInformation();

  CString GetFileName() const;
  CString GetFileSuffix() const;
  CString GetFileDir() const;
  CString GetFilePath() const;
  // The find record: attributes, times and size.
  const WIN32_FIND_DATAW& GetFindData() const { return m_fd; }
  BOOL IsCurrentDir() const;
  BOOL IsParentDir() const;
  BOOL IsTemporaryFile() const;
  // The path names a file that can be opened for reading; folders do not count.
  BOOL IsExist() const;
  BOOL Load(CString strFilePath);

  static CString ConcatPath(CString strDir, CString strName);
  static CString GetDirFromPath(CString strPath);
  static CString GetNameFromPath(CString strPath);
  static CString GetSuffixFromPath(CString strPath);
  // Appends the tree under strDir, each folder directly before its contents, leaving out
  // hidden, system and temporary files. Links and junctions to folders are listed and entered,
  // but no folder is entered twice (by volume and file index), so a link back up the tree is
  // listed only. Returns the list's count.
  static int SearchFiles(CString strDir, CTypedPtrList<CObList, CFileInformation*>* pList);
  // Deletes every entry of the list and empties it; FALSE for a null or empty list. A null
  // element raises CNullFileEntryException; the entries before it are deleted and gone from
  // the list by then.
  static BOOL RemoveFiles(CObList* pList);
  // Creates the folder and every missing parent; drives are never created.
  static void CreateDirectories(CString strDir);

 protected:
  CString m_strFileDir;
  WIN32_FIND_DATAW m_fd;
};

// Raised by RemoveFiles for a list that holds a null element; its message is "pFDI == NULL".
class CNullFileEntryException : public CInvalidArgException {
 public:
  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError,
                       PUINT pnHelpContext = nullptr) const override;
};
