#include "calibtool/DlgEnterDisOne.h"

#include "calibtool/CalibToolStrings.h"
#include "library/LibraryModule.h"
#include "resources/resource.h"

CDlgEnterDisOne::CDlgEnterDisOne() : CDialog(IDD_ENTER_DISTANCE_ONE, nullptr), m_dDis(0.0) {}

void CDlgEnterDisOne::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DISTANCE, m_dDis);
}

void CDlgEnterDisOne::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_dDis > 0.0) {
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox(measurix::LoadLibraryString(IDS_DISTANCE_ENTER_POSITIVE));
}
