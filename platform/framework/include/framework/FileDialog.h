#pragma once
// CFileDialog: the system's Open and Save As dialogs, asked through the person seam (so that
// tests answer them). The filter is given as the class library takes it,
// "Name (*.bmp)|*.bmp|All files|*.*||"; the title goes into m_ofn.lpstrTitle before DoModal.

#include <vector>

#include "framework/Dialog.h"

class FRAMEWORK_API CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  ~CFileDialog() override;

  // IDOK with a file chosen, else IDCANCEL.
  INT_PTR DoModal() override;

  CString GetPathName() const;  // the full path
  CString GetFileName() const;  // the name with its extension
  CString GetFileExt() const;   // the extension without the dot
  CString GetFileTitle() const; // the name without its extension
  CString GetFolderPath() const;

  OPENFILENAMEW m_ofn;

protected:
  BOOL m_bOpenFileDialog;

private:
  CString m_strDefExt;
  CString m_strFilter;  // with NUL separators
  std::vector<wchar_t> m_fileBuffer;
  std::vector<wchar_t> m_titleBuffer;
};
