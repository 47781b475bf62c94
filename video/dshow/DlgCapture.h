#pragma once
// CDlgCapture: dialog 18002, the recording: the AVI file and the compressor.

#include <framework/framework.h>

class CDlgCapture : public CDialog {
public:
  // compressors are listed as given (the first is selected).
  CDlgCapture(const CString& strPath, const CArray<CString>& compressors, CWnd* pParent = nullptr);

  CString m_strPath;        // shown read-only; the Save-As button replaces it
  CString m_strCompressor;  // the compressor text selected

protected:
  BOOL OnInitDialog() override;
  // Ends the dialog only for a path that passes the name test.
  void OnOK() override;

  void OnBrowse();
  void OnCompressorChange();

  DECLARE_MESSAGE_MAP()

private:
  const CArray<CString>& m_compressors;
};
