/*
 * Turns typed distances and measured perpendiculars into checked pixel sizes. DDX_Decimal passes a
 * control's text through ParseDecimal, the lengths go into SolveTwoAxes or a plain quotient, and
 * IsPlausiblePixelSize judges the result. No state is kept between calls, and SolveTwoAxes writes
 * its outputs only on success.
 */
#include "calibtool/PixelSize.h"

#include <cmath>
#include <cwctype>

#include "calibtool/CalibToolStrings.h"
#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"

namespace calibtool {

bool IsPlausiblePixelSize(double dSize) { return dSize >= kMinPixelSize && dSize <= kMaxPixelSize; }

bool SolveTwoAxes(Perpendicular p1, double dLength1, Perpendicular p2, double dLength2,
                  double* pSizeX, double* pSizeY) {
  const double g1 = p1.x * p1.x + p1.y * p1.y;  // squared pixel lengths
  const double g2 = p2.x * p2.x + p2.y * p2.y;
  // Extents (100, 0) with length 10 give the row 10000, 0, 1e6, so 1 / sx^2 is 100 and sx is 0.1.
  double m[2][3] = {{p1.x * p1.x, p1.y * p1.y, g1 * g1 / (dLength1 * dLength1)},
                    {p2.x * p2.x, p2.y * p2.y, g2 * g2 / (dLength2 * dLength2)}};
  if (!geometry::SolveLinearSystem(&m[0][0], 2)) return false;
  const double inverseX = m[0][2] / m[0][0];
  const double inverseY = m[1][2] / m[1][1];
  // The negated form refuses NaN as well as zero and negative values, which have no usable square
  // root.
  if (!(inverseX > 0.0) || !(inverseY > 0.0)) return false;
  const double sx = 1.0 / std::sqrt(inverseX);
  const double sy = 1.0 / std::sqrt(inverseY);
  if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
  *pSizeX = sx;
  *pSizeY = sy;
  return true;
}

bool ParseDecimal(const CString& text, double* pValue) {
  CString trimmed(text);
  trimmed.Trim(L" \t");
  const wchar_t* p = trimmed.GetString();
  if (*p == L'+' || *p == L'-') ++p;
  int digits = 0;
  while (std::iswdigit(*p)) ++p, ++digits;
  if (*p == L'.') {
    ++p;
    while (std::iswdigit(*p)) ++p, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass but "." does not.
  if (digits == 0) return false;
  if (*p == L'e' || *p == L'E') {
    ++p;
    if (*p == L'+' || *p == L'-') ++p;
    if (!std::iswdigit(*p)) return false;
    while (std::iswdigit(*p)) ++p;
  }
  if (*p != L'\0') return false;
  // A plain decimal from here on: the framework reads it as every other number field does.
  return AfxParseDouble(trimmed, pValue) != FALSE;
}

void DDX_Decimal(CDataExchange* pDX, int nIDC, double& value) {
  if (!pDX->m_bSaveAndValidate) {
    DDX_Text(pDX, nIDC, value);
    return;
  }
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  CString text;
  CWnd::FromHandle(hWndCtrl)->GetWindowText(text);
  double parsed = 0.0;
  if (!ParseDecimal(text, &parsed)) {
    AfxMessageBox(measurix::LoadLibraryString(IDS_ENTER_NUMBER), MB_ICONEXCLAMATION);
    // Relies on Fail not returning, as in MFC; otherwise 0.0 would overwrite value.
    pDX->Fail();
  }
  value = parsed;
}

void ShowImplausiblePixelSize() {
  AfxMessageBox(measurix::LoadLibraryString(IDS_PIXEL_SIZE_RANGE), MB_ICONEXCLAMATION);
}

}  // namespace calibtool
