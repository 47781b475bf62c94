// Dialog 18002, the recording.
#include "video/dshow/DlgCapture.h"

#include "video/interface/RecordPath.h"
#include "video/dshow/GraphletModule.h"
#include "video/interface/SaveAsVideo.h"
#include "video/dshow/resources/resource.h"

// Shows the recording path and the compressor list, and keeps the choices in two public members
// for the caller to read after DoModal. The handlers update those members as the controls change,
// so OnOK only has to judge the path. The compressor array is held by reference and must outlive
// the dialog.
BEGIN_MESSAGE_MAP(CDlgCapture, CDialog)
  ON_BN_CLICKED(IDC_RECORD_BROWSE, &CDlgCapture::OnBrowse)
  ON_CBN_SELCHANGE(IDC_COMPRESSOR_LIST, &CDlgCapture::OnCompressorChange)
END_MESSAGE_MAP()

CDlgCapture::CDlgCapture(const CString& strPath, const CArray<CString>& compressors, CWnd* pParent)
    : CDialog(IDD_RECORD, pParent), m_strPath(strPath), m_compressors(compressors) {}

BOOL CDlgCapture::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_RECORD_PATH, m_strPath);
  for (INT_PTR i = 0; i < m_compressors.GetSize(); ++i) {
    ::SendDlgItemMessageW(m_hWnd, IDC_COMPRESSOR_LIST, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_compressors[i])));
  }
  ::SendDlgItemMessageW(m_hWnd, IDC_COMPRESSOR_LIST, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called directly; without it
  // m_strCompressor would stay empty for a user who keeps the first entry.
  OnCompressorChange();
  return TRUE;
}

void CDlgCapture::OnCompressorChange() { GetDlgItemText(IDC_COMPRESSOR_LIST, m_strCompressor); }

void CDlgCapture::OnBrowse() {
  const CString strPath = AskSaveVideoPath(graphlet::LoadLibraryString(IDS_VIDEO_FILE_TITLE),
                                           graphlet::LoadLibraryString(IDS_VIDEO_FILE_FILTER), this);
  if (strPath.IsEmpty()) return;
  m_strPath = strPath;
  SetDlgItemText(IDC_RECORD_PATH, m_strPath);
}

void CDlgCapture::OnOK() {
  if (!PassesNameTest(m_strPath)) {
    CString strText;
    strText.LoadString(IDS_INVALID_PATH);
    AfxMessageBox(strText);
    return;
  }
  EndDialog(IDOK);
}
