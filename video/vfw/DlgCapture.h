#pragma once
// CDlgCapture: asks where one video records to (and how it is compressed) before a recording.
#include <framework/framework.h>

class CVFWVideo;

class CDlgCapture : public CDialog {
 public:
  CDlgCapture(CVFWVideo* pVideo, const CString& strPath, CWnd* pParent = nullptr);

  CString GetPath() const { return m_strPath; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnEncodingSettings();
  void OnFileDirectory();

  DECLARE_MESSAGE_MAP()

 private:
  CVFWVideo* m_pVideo;
  CString m_strPath;
};
