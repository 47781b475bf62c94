#include "circletools/ToolHandCircle.h"

#include <climits>
#include <cmath>

#include "circletools/CircleToolStrings.h"
#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"

CToolHandCircle::CToolHandCircle()
    : CToolHandLine(IDS_CIRCLE_FALLBACK_NAME,
                    {IDS_ROW_RADIUS, IDS_ROW_DIAMETER, IDS_ROW_PERIMETER, IDS_ROW_AREA}) {}

CToolHandCircle::~CToolHandCircle() = default;

void CToolHandCircle::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_ptEnd = pt;
  m_bDown = FALSE;
  m_bReady = TRUE;
  Process();
}

void CToolHandCircle::DrawBand(CDC* pDC) {
  if (pDC == nullptr) return;
  drawing::OppCircle2(pDC->GetSafeHdc(), m_ptAnchor, m_ptMouse);
}

BOOL CToolHandCircle::Process() {
  if (!IsActive() || !m_bReady || m_bProcessed) return FALSE;
  CPoint centre;
  double r = 0.0;
  // Too small in the view, or (above zoom 5) both ends on one picture point: no circle. The
  // figure is over and nothing is stored.
  if (geometry::IsLineTooShort(m_ptStart, m_ptEnd, kMinDiameter) ||
      !geometry::FindCircle2(DestToSrcPo(m_ptStart), DestToSrcPo(m_ptEnd), &centre, &r)) {
    m_bProcessed = TRUE;
    m_bReady = FALSE;
    return FALSE;
  }
  const double k = m_dUnitX + m_dUnitY;  // twice the mean pixel size
  const double radius = k * r * 0.5;
  const double diameter = k * r;
  const double perimeter = k * r * geometry::kPi;
  const double area = radius * radius * geometry::kPi;
  if (!AreStorable({radius, diameter, perimeter, area})) return FALSE;
  m_result.Clear();
  m_result.m_arrCircles.Add(S_ObjectCircle{centre, r});
  StoreRecord({radius, diameter, perimeter, area});
  return TRUE;
}

void CToolHandCircle::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pDC == nullptr || pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (pResult->m_arrCircles.GetSize() != 1 || pResult->m_arrColors.GetSize() < 2 ||
      pResult->m_arrValues.GetSize() < 1 || pResult->m_arrDescribe.GetSize() < 2) {
    return;
  }
  const S_ObjectCircle& circle = pResult->m_arrCircles[0];
  // The radius end, trunc(cx + r - 1): a radius read from a file may put it out of reach.
  const double radiusEnd = circle.ptCenter.x + circle.dRadius - 1.0;
  if (!(radiusEnd > INT_MIN - 1.0 && radiusEnd < INT_MAX + 1.0)) return;
  const HDC hdc = pDC->GetSafeHdc();
  const COLORREF crLine = pResult->m_arrColors[0];
  const COLORREF crMark = pResult->m_arrColors[1];
  const CPoint centre = SrcToDestPo(circle.ptCenter);
  // The centre goes one picture pixel right and down, with the primitive's own box one pixel
  // left of and above the symmetric place.
  const CPoint shift = SrcToDestPo(CPoint(1, 1));
  drawing::Circle2(hdc, centre.x + shift.x, centre.y + shift.y, circle.dRadius * m_dTimes,
                   crLine);
  const CString label =
      geometry::FloatToString(pResult->m_arrValues[0], 3) + pResult->m_arrDescribe[1].strValue;
  drawing::AHLine(hdc, centre,
                  SrcToDestPo(CPoint(static_cast<int>(radiusEnd), circle.ptCenter.y)), crLine,
                  crMark, crMark, std::wstring_view(label.GetString(), label.GetLength()), 0);
}
