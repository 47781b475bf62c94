#include "circletools/ToolHandArcuate.h"

#include "circletools/CircleToolStrings.h"
#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"
#include "resources/resource.h"

CToolHandArcuate::CToolHandArcuate()
    : CThreeClickTool(IDS_ARC_FALLBACK_NAME, {IDS_ROW_ARC_ANGLE, IDS_ROW_ARC_LENGTH,
                                               IDS_ROW_RADIUS, IDS_ROW_DIAMETER}) {
  m_strUnit = measurix::LoadLibraryString(IDS_ARC_INITIAL_UNIT);
}

CToolHandArcuate::~CToolHandArcuate() = default;

CString CToolHandArcuate::UnitRowText() const {
  return measurix::LoadLibraryString(IDS_ARC_UNIT_ROW);
}

void CToolHandArcuate::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  if (m_nStep == 0) {
    ClearFigure();
    m_pt1 = pt;
  } else if (m_nStep == 1) {
    m_pt2 = pt;
  }
  m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolHandArcuate::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // Ignored, so that the user clicks again: a second end on the first (no chord), a third
  // point close to an end, or one on the line through the ends (no circle passes through
  // the three).
  if (m_nStep == 1 && m_pt2 == m_pt1) return;
  if (m_nStep == 2) {
    if (geometry::IsLineTooShort(pt, m_pt1, kMinEndDistance) ||
        geometry::IsLineTooShort(pt, m_pt2, kMinEndDistance) ||
        !geometry::FindCircle1(pt, m_pt1, m_pt2, nullptr, nullptr)) {
      return;
    }
    m_pt3 = pt;
  }
  m_nStep = (m_nStep + 1) % 3;
  if (m_nStep == 0) {
    m_bReady = TRUE;
    Process();
  }
}

linetools::CHoverBand::Strokes CToolHandArcuate::BandFor(CPoint mouse) const {
  if (m_nStep != 2) return nullptr;
  CPoint centre;
  if (!geometry::FindCircle1(mouse, m_pt1, m_pt2, &centre, nullptr)) return nullptr;
  const CPoint end1 = m_pt1, end2 = m_pt2;
  return [=](CDC* pDC) {
    const HDC hdc = pDC->GetSafeHdc();
    drawing::OppLine(hdc, end1, centre, 10, TRUE);
    drawing::OppLine(hdc, end2, centre, 10, TRUE);
    drawing::OppArc3(hdc, mouse, end1, end2);
  };
}

void CToolHandArcuate::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive()) return;
  MoveBand(pDC, x, y, nFlag);
}

BOOL CToolHandArcuate::Process() {
  if (!IsActive()) return FALSE;
  if (!m_bReady) return Incomplete();
  if (m_bProcessed) return FALSE;
  double cx = 0.0, cy = 0.0, r = 0.0;
  if (!geometry::FindCircleCentre(m_pt3, m_pt1, m_pt2, &cx, &cy, &r)) return FALSE;
  // The angle of the arc from one end to the other that passes through the third point, around
  // the exact centre: a centre rounded to a pixel is off by up to half a pixel, which on a
  // shallow arc changes the angle by degrees.
  double theta = geometry::ArcSweepAngle(cx, cy, r, m_pt2, m_pt3) +
                 geometry::ArcSweepAngle(cx, cy, r, m_pt3, m_pt1);
  if (theta > geometry::kTwoPi) theta = geometry::ArcSweepAngle(cx, cy, r, m_pt1, m_pt2);
  const double rPicture = DestToSrcDis(r);
  const double scale = m_dUnitX + m_dUnitY;  // twice the mean pixel size
  const double degrees = geometry::RadiansToDegrees(theta);
  const double length = rPicture * theta * scale * 0.5;
  const double radius = rPicture * scale * 0.5;
  const double diameter = rPicture * scale;
  if (!AreStorable({degrees, length, radius, diameter})) return FALSE;
  m_result.Clear();
  m_result.m_arrPoints.Add(DestToSrcPo(m_pt3));
  m_result.m_arrPoints.Add(DestToSrcPo(m_pt1));
  m_result.m_arrPoints.Add(DestToSrcPo(m_pt2));
  StoreRecord({degrees, length, radius, diameter});
  return TRUE;
}

void CToolHandArcuate::UnDo() {
  if (IsActive()) Reset();
}

void CToolHandArcuate::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pDC == nullptr || pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (pResult->m_arrPoints.GetSize() != 3 || pResult->m_arrColors.GetSize() < 2) return;
  const CPoint q0 = SrcToDestPo(pResult->m_arrPoints[0]);
  const CPoint q1 = SrcToDestPo(pResult->m_arrPoints[1]);
  const CPoint q2 = SrcToDestPo(pResult->m_arrPoints[2]);
  CPoint centre;
  if (!geometry::FindCircle1(q0, q1, q2, &centre, nullptr)) return;
  const HDC hdc = pDC->GetSafeHdc();
  const COLORREF crArc = pResult->m_arrColors[0];
  const COLORREF crRadii = pResult->m_arrColors[1];
  drawing::Line(hdc, q1, centre, crRadii, crRadii, 10, 10, TRUE);
  drawing::Line(hdc, q2, centre, crRadii, crRadii, 10, 10, TRUE);
  drawing::DrawArc3(hdc, crArc, q0, q1, q2);
}
