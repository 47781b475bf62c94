#include "calibtool/DlgEnterDis.h"

#include <cmath>

#include "calibtool/CalibToolStrings.h"
#include "library/LibraryModule.h"
#include "resources/resource.h"

CDlgEnterDis::CDlgEnterDis()
    : CDialog(IDD_ENTER_DISTANCE, nullptr),
      m_dDis1(0.0),
      m_dDis2(0.0),
      m_perpendicular1{0.0, 0.0},
      m_perpendicular2{0.0, 0.0} {}

void CDlgEnterDis::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  calibtool::DDX_Decimal(pDX, IDC_DISTANCE_1, m_dDis1);
  calibtool::DDX_Decimal(pDX, IDC_DISTANCE_2, m_dDis2);
}

void CDlgEnterDis::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!(m_dDis1 > 0.0 && m_dDis2 > 0.0)) {
    AfxMessageBox(measurix::LoadLibraryString(IDS_DISTANCE_ENTER_POSITIVE));
    return;
  }
  // A distance over its perpendicular's pixel length lies between the two pixel sizes, so
  // that quotient alone refuses most mistyped numbers, also where the system then has no
  // solution (which the tool reports, whatever is typed).
  const bool plausibleRatios =
      calibtool::IsPlausiblePixelSize(m_dDis1 / std::hypot(m_perpendicular1.x, m_perpendicular1.y)) &&
      calibtool::IsPlausiblePixelSize(m_dDis2 / std::hypot(m_perpendicular2.x, m_perpendicular2.y));
  double sx = 0.0, sy = 0.0;
  const bool solved =
      calibtool::SolveTwoAxes(m_perpendicular1, m_dDis1, m_perpendicular2, m_dDis2, &sx, &sy);
  if (!plausibleRatios ||
      (solved && !(calibtool::IsPlausiblePixelSize(sx) && calibtool::IsPlausiblePixelSize(sy)))) {
    calibtool::ShowImplausiblePixelSize();
    return;
  }
  m_dSizeX = solved ? sx : 0.0;
  m_dSizeY = solved ? sy : 0.0;
  EndDialog(IDOK);
}
