// Dialog 1000, the video settings.
#include "video/dshow/VideoParaSetingDlg.h"

#include "video/dshow/GraphletModule.h"
#include "video/interface/SaveAsVideo.h"
#include "video/dshow/resources/resource.h"

// Runs the video settings dialog, in which every button ends the dialog with a CHOICE_ code
// instead of doing the work itself. The caller acts on the code returned, with the compressor text
// and save path left in members. That way the dialog is closed before the chosen action starts.
BEGIN_MESSAGE_MAP(CVideoParaSetingDlg, CDialog)
  ON_BN_CLICKED(IDC_IMAGE_PARAMETERS, &CVideoParaSetingDlg::OnImageParameters)
  ON_BN_CLICKED(IDC_STREAM_FORMAT, &CVideoParaSetingDlg::OnStreamFormat)
  ON_BN_CLICKED(IDC_VIDEO_SAVE, &CVideoParaSetingDlg::OnVideoSave)
  ON_CBN_SELCHANGE(IDC_COMPRESSOR_LIST, &CVideoParaSetingDlg::OnCompressorChange)
END_MESSAGE_MAP()

CVideoParaSetingDlg::CVideoParaSetingDlg(const CArray<CString>& compressors, CWnd* pParent)
    : CDialog(IDD_VIDEO_SETTINGS, pParent), m_compressors(compressors) {}

BOOL CVideoParaSetingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (INT_PTR i = 0; i < m_compressors.GetSize(); ++i) {
    ::SendDlgItemMessageW(m_hWnd, IDC_COMPRESSOR_LIST, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_compressors[i])));
  }
  ::SendDlgItemMessageW(m_hWnd, IDC_COMPRESSOR_LIST, CB_SETCURSEL, 0, 0);
  return TRUE;
}

// Copies the text rather than an index, so the choice outlives the combo box window.
void CVideoParaSetingDlg::KeepCompressorText() { GetDlgItemText(IDC_COMPRESSOR_LIST, m_strCompressor); }

void CVideoParaSetingDlg::OnCompressorChange() { KeepCompressorText(); }

// The dialog has no OK button: Enter and the close box both end it with no choice, keeping
// the compressor shown.
void CVideoParaSetingDlg::OnOK() {
  KeepCompressorText();
  EndDialog(CHOICE_NONE);
}

// Escape and the close box arrive here, so they keep the compressor too and discard nothing.
void CVideoParaSetingDlg::OnCancel() { OnOK(); }

void CVideoParaSetingDlg::OnImageParameters() { EndDialog(CHOICE_IMAGE_PARAMETERS); }

void CVideoParaSetingDlg::OnStreamFormat() { EndDialog(CHOICE_STREAM_FORMAT); }

void CVideoParaSetingDlg::OnVideoSave() {
  // A cancelled file question gives an empty path, yet the dialog still ends with
  // CHOICE_VIDEO_SAVE.
  m_strSavePath = AskSaveVideoPath(graphlet::LoadLibraryString(IDS_SAVE_VIDEO_TITLE),
                                  graphlet::LoadLibraryString(IDS_SAVE_VIDEO_FILTER), this);
  EndDialog(CHOICE_VIDEO_SAVE);
}
