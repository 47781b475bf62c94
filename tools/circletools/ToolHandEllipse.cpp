/*
 * Turns a dragged box into an ellipse record and draws such records. Releasing the button checks
 * the box in view pixels and runs Process, which converts the corners to picture points, measures
 * them and stores the values. Those values must stay in the order of the row ids passed to the
 * constructor. Drawing reads the record's own corners, not the drag state.
 */
#include "circletools/ToolHandEllipse.h"

#include <algorithm>
#include <cstdlib>

#include "circletools/CircleToolStrings.h"
#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"

CToolHandEllipse::CToolHandEllipse()
    : CToolHandLine(IDS_ELLIPSE_FALLBACK_NAME,
                    {IDS_ROW_PERIMETER, IDS_ROW_AREA, IDS_ROW_MINOR_DIAMETER,
                     IDS_ROW_MAJOR_DIAMETER, IDS_ROW_AXIS_RATIO}) {}

CToolHandEllipse::~CToolHandEllipse() = default;

void CToolHandEllipse::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // Widened before subtracting, so that far-apart coordinates can't overflow. Either side being
  // short is enough: 100 x 4 is dropped, 5 x 5 goes on.
  if (std::llabs(static_cast<long long>(m_ptStart.x) - pt.x) < kMinSide ||
      std::llabs(static_cast<long long>(m_ptStart.y) - pt.y) < kMinSide) {
    return;
  }
  m_ptEnd = pt;
  m_bReady = TRUE;
  Process();
}

void CToolHandEllipse::DrawBand(CDC* pDC) {
  if (pDC == nullptr) return;
  const HDC hdc = pDC->GetSafeHdc();
  drawing::OppEllipse(hdc, m_ptAnchor, m_ptMouse);
  drawing::OppRect(hdc, m_ptAnchor, m_ptMouse);
}

BOOL CToolHandEllipse::Process() {
  if (!IsActive() || !m_bReady || m_bProcessed) return FALSE;
  const CPoint corner1 = DestToSrcPo(m_ptStart);
  const CPoint corner2 = DestToSrcPo(m_ptEnd);
  const double width = std::llabs(static_cast<long long>(corner1.x) - corner2.x);
  const double height = std::llabs(static_cast<long long>(corner1.y) - corner2.y);
  // Above zoom 5 a box of 5 view pixels can have a side of no picture pixel: no ellipse.
  if (width == 0.0 || height == 0.0) {
    m_bReady = FALSE;
    return FALSE;
  }
  // Semi-axes, each side scaled by its own pixel size, so major and minor are picked only
  // afterwards: 100 x 60 pixels at units 0.625 and 1.25 give 31.25 and 37.5, making the height the
  // major axis.
  const double a = width * m_dUnitX * 0.5;
  const double b = height * m_dUnitY * 0.5;
  const double major = std::max(a, b);
  const double minor = std::min(a, b);
  const double perimeter = geometry::EllipsePerimeter(major, minor);
  const double area = geometry::kPi * major * minor;
  const double ratio = minor / major;
  // Checked before m_result is cleared, so refused values leave it untouched.
  if (!AreStorable({perimeter, area, 2.0 * minor, 2.0 * major, ratio})) return FALSE;
  m_result.Clear();
  m_result.m_arrEllipses.Add(S_ObjectEllipse{corner1, corner2});
  StoreRecord({perimeter, area, 2.0 * minor, 2.0 * major, ratio});
  return TRUE;
}

void CToolHandEllipse::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pDC == nullptr || pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (pResult->m_arrEllipses.GetSize() != 1 || pResult->m_arrColors.GetSize() < 2 ||
      pResult->m_arrValues.GetSize() < 2) {
    return;
  }
  const S_ObjectEllipse& ellipse = pResult->m_arrEllipses[0];
  drawing::Ellipse(pDC->GetSafeHdc(), SrcToDestPo(ellipse.pt1), SrcToDestPo(ellipse.pt2),
                   pResult->m_arrColors[0]);
}
