#include "calibtool/DlgEnterDis.h"

#include "calibtool/CalibToolStrings.h"
#include "library/LibraryModule.h"
#include "resources/resource.h"

CDlgEnterDis::CDlgEnterDis() : CDialog(IDD_ENTER_DISTANCE, nullptr), m_dDis1(0.0), m_dDis2(0.0) {}

void CDlgEnterDis::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DISTANCE_1, m_dDis1);
  DDX_Text(pDX, IDC_DISTANCE_2, m_dDis2);
}

void CDlgEnterDis::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_dDis1 > 0.0 && m_dDis2 > 0.0) {
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox(measurix::LoadLibraryString(IDS_DISTANCE_ENTER_POSITIVE));
}
