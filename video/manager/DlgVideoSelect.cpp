// Dialog 158: the video source to open.
#include "video/manager/DlgVideoSelect.h"

#include "video/manager/resources/resource.h"

CDlgVideoSelect::CDlgVideoSelect(CWnd* pParent) : CDialog(IDD_VIDEO_SELECT, pParent) {}

void CDlgVideoSelect::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VIDEO_LIST, m_comboVideo);
}

BOOL CDlgVideoSelect::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_comboVideo; adding strings before it would
  // find no window.
  CDialog::OnInitDialog();
  for (INT_PTR i = 0; i < m_strNames.GetSize(); ++i) m_comboVideo.AddString(m_strNames[i]);
  m_comboVideo.SetCurSel(0);
  return TRUE;
}

void CDlgVideoSelect::OnOK() {
  const int nSelected = m_comboVideo.GetCurSel();
  // With no selection the result is emptied, so no text from before remains.
  if (nSelected == CB_ERR) {
    m_strSelected.Empty();
  } else {
    // Read before the base OnOK ends the dialog.
    m_comboVideo.GetLBText(nSelected, m_strSelected);
  }
  CDialog::OnOK();
}
