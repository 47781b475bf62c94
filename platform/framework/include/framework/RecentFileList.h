#pragma once
// CRecentFileList: the most recently used files, newest first, kept in the application's
// settings as entries "File1".."FileN" of the section "Recent File List", and shown in a menu
// in place of the command ID_FILE_MRU_FILE1.

#include "framework/String.h"

class CCmdUI;

#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_LAST 0xE11F

class FRAMEWORK_API CRecentFileList {
public:
  // nSize entries (at most 16) from nStart, read and written as lpszEntryFormat ("File%d") of
  // lpszSection.
  CRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize, int nMaxDispLen = 0);
  virtual ~CRecentFileList();

  int GetSize() const { return m_nSize; }
  const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }
  // Puts the path first; the same path (compared without regard to case) further down goes.
  virtual void Add(LPCWSTR lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();
  // Replaces the menu item of pCmdUI (ID_FILE_MRU_FILE1) and those after it with the list.
  virtual void UpdateMenu(CCmdUI* pCmdUI);
  // The menu text of entry nIndex ("&1 C:\\path"), or FALSE when the entry is empty.
  virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCWSTR lpszCurDir, int nCurDir,
                              BOOL bAtLeastName = TRUE) const;

protected:
  CString* m_arrNames;
  int m_nSize;
  UINT m_nStart;
  int m_nMaxDisplayLength;
  CString m_strSectionName;
  CString m_strEntryFormat;
};
