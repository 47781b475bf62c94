#pragma once
// The save-settings dialog: the still format and the save folder, with a folder browser that
// always leaves the folder text ending in a backslash.

#include <framework/framework.h>

class CDlgSaveSetting : public CDialog {
public:
  enum { IDD = 111 };

  explicit CDlgSaveSetting(CWnd* pParent = nullptr);

  // Takes nSaveType and strSaveDirectory when the program's current type (g_nSaveType) is 0
  // or 1.
  void SetValues(int nSaveType, const CString& strSaveDirectory);

  int m_nSaveType;  // 0 BMP, 1 JPG
  CString m_strSaveDirectory;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse();

  DECLARE_MESSAGE_MAP()
};
