/*
 * Accepts one typed distance only if dividing it by the caller's m_dPixels gives a plausible pixel
 * size.
 */
#include "calibtool/DlgEnterDisOne.h"

#include "calibtool/CalibToolStrings.h"
#include "calibtool/PixelSize.h"
#include "library/LibraryModule.h"
#include "resources/resource.h"

CDlgEnterDisOne::CDlgEnterDisOne()
    : CDialog(IDD_ENTER_DISTANCE_ONE, nullptr), m_dDis(0.0), m_dPixels(0.0) {}

void CDlgEnterDisOne::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  calibtool::DDX_Decimal(pDX, IDC_DISTANCE, m_dDis);
}

void CDlgEnterDisOne::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!(m_dDis > 0.0)) {
    AfxMessageBox(measurix::LoadLibraryString(IDS_DISTANCE_ENTER_POSITIVE));
    return;
  }
  // With 100 typed for 200 pixels this tests 0.5; an m_dPixels of 0 gives infinity, which is
  // refused.
  if (!calibtool::IsPlausiblePixelSize(m_dDis / m_dPixels)) {
    calibtool::ShowImplausiblePixelSize();
    return;
  }
  EndDialog(IDOK);
}
