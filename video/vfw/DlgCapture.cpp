/*
 * Lets the person choose a recording path. The path given at construction is shown, browsing may
 * replace it, and OK closes the dialog only if it passes the name test. The control is filled from
 * m_strPath and not read back.
 */
#include "video/vfw/DlgCapture.h"

#include "video/interface/RecordPath.h"
#include "video/interface/SaveAsVideo.h"
#include "video/vfw/VFWVideo.h"
#include "video/vfw/resources/resource.h"

BEGIN_MESSAGE_MAP(CDlgCapture, CDialog)
  ON_BN_CLICKED(IDC_ENCODING_SETTINGS, &CDlgCapture::OnEncodingSettings)
  ON_BN_CLICKED(IDC_FILE_DIRECTORY, &CDlgCapture::OnFileDirectory)
END_MESSAGE_MAP()

CDlgCapture::CDlgCapture(CVFWVideo* pVideo, const CString& strPath, CWnd* pParent)
    : CDialog(IDD_CAPTURE_VIDEO, pParent), m_pVideo(pVideo), m_strPath(strPath) {}

BOOL CDlgCapture::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_CAPTURE_PATH, m_strPath);
  return TRUE;
}

void CDlgCapture::OnEncodingSettings() { m_pVideo->ShowCompressionDialog(); }

void CDlgCapture::OnFileDirectory() {
  CString strTitle;
  CString strFilter;
  strTitle.LoadString(IDS_VIDEO_FILES_TITLE);
  strFilter.LoadString(IDS_VIDEO_FILES_FILTER);
  const CString strPath = AskSaveVideoPath(strTitle, strFilter, this);
  // No answer keeps the earlier path.
  if (strPath.IsEmpty()) return;
  m_strPath = strPath;
  SetDlgItemText(IDC_CAPTURE_PATH, m_strPath);
}

void CDlgCapture::OnOK() {
  // Tested here so that the path from the constructor is checked too.
  if (!PassesNameTest(m_strPath)) {
    AfxMessageBox(IDS_INCORRECT_DIRECTORY);
    return;
  }
  EndDialog(IDOK);
}
