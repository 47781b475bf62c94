/*
 * Turns three clicks into one distance record. m_nStep counts the clicks accepted so far: a press
 * stores the point for the current step, and the release either rejects it or moves on, the third
 * one running Process to store the distance. Between clicks, mouse moves redraw the band that
 * BandFor builds from the points already fixed. GetPerpendicular reads the same points afterwards.
 */
#include "widthtools/ToolParallel.h"

#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"
#include "widthtools/WidthToolStrings.h"

CToolParallel::CToolParallel()
    : CThreeClickTool(IDS_PARALLEL_FALLBACK_NAME, {IDS_ROW_PARALLEL_DISTANCE}) {}

CToolParallel::~CToolParallel() = default;

void CToolParallel::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  if (m_nStep == 0) {
    ClearFigure();
    m_pt1 = pt;
  } else if (m_nStep == 1) {
    m_pt2 = pt;
  } else {
    m_pt3 = pt;
  }
  m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolParallel::OnLButtonUp(CPoint) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // Two equal points fix no line, and a third point on the line fixes no parallel: the click
  // is ignored and the user clicks again.
  if (m_nStep == 1 && m_pt1 == m_pt2) return;
  if (m_nStep == 2 && geometry::IsPointInALine(m_pt1, m_pt2, m_pt3)) return;
  // A rejected click has returned above with the step unchanged, so the next press overwrites the
  // same point.
  m_nStep = (m_nStep + 1) % 3;
  if (m_nStep == 0) {
    m_bReady = TRUE;
    Process();
  }
}

linetools::CHoverBand::Strokes CToolParallel::BandFor(CPoint mouse) const {
  if (m_nStep == 1) {
    CPoint from = m_pt1, to = mouse;
    geometry::ExtendSegmentAcrossView(&from, &to);
    // The ends are captured by value, so the strokes can be repeated unchanged after the points or
    // the mouse move on.
    return [from, to](CDC* pDC) { drawing::OppLine(pDC->GetSafeHdc(), from, to, 10, TRUE); };
  }
  if (m_nStep == 2) {
    CPoint lineFrom = m_pt1, lineTo = m_pt2;
    geometry::ExtendSegmentAcrossView(&lineFrom, &lineTo);
    double a = 0.0, b = 0.0, c = 0.0;
    geometry::LineEquationFromPoints(m_pt1, m_pt2, &a, &b, &c);
    CPoint parallelFrom, parallelTo;
    // Keeping a and b keeps the direction; the new constant makes the equation hold at the mouse,
    // so the parallel passes through it.
    geometry::ExtendLineAcrossView(a, b, a * mouse.x + b * mouse.y, &parallelFrom, &parallelTo);
    const CPoint foot = geometry::FindPlumbPoint(m_pt1, m_pt2, mouse);
    return [=](CDC* pDC) {
      const HDC hdc = pDC->GetSafeHdc();
      drawing::OppLine(hdc, lineFrom, lineTo, 10, TRUE);
      drawing::OppLine(hdc, parallelFrom, parallelTo, 10, TRUE);
      drawing::OppLine(hdc, foot, mouse, 10, TRUE);
    };
  }
  return nullptr;
}

void CToolParallel::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive() || m_bDown) return;
  MoveBand(pDC, x, y, nFlag);
}

BOOL CToolParallel::Process() {
  if (!IsActive()) return FALSE;
  if (!m_bReady) return Incomplete();
  // A processed figure is not added a second time when the host processes again.
  if (m_bProcessed) return FALSE;
  return StoreDistanceFromLine(m_pt1, m_pt2, m_pt3);
}

void CToolParallel::UnDo() { TakeBackClick(&m_nStep); }

void CToolParallel::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  DrawLineRecord(pDC, pResult);
}

// At zoom 2, clicks at (0, 0), (200, 0) and (100, 60) have their foot at (100, 0) and give (0,
// 30). A later press overwrites the points, so call this before the next figure begins.
void CToolParallel::GetPerpendicular(double* pX, double* pY) {
  double footX = 0.0, footY = 0.0;
  geometry::CalibratedFootOnLine(m_pt1, m_pt2, m_pt3, m_dUnitX, m_dUnitY, &footX, &footY);
  *pX = DestToSrcDis(m_pt3.x - footX);
  *pY = DestToSrcDis(m_pt3.y - footY);
}
