/*
 * Measures the distance of a point from a line in two presses, with m_nStep telling which one is
 * due. Releasing the first fixes the line and moves to step 1; releasing the second places the
 * point, returns to step 0 and processes the figure. The next press at step 0 then clears it.
 */
#include "linetools/ToolHandPointLine.h"

#include "drawing/DrawingPrimitives.h"
#include "linetools/LineToolStrings.h"

CToolHandPointLine::CToolHandPointLine()
    : CDimensionLineTool(IDS_POINT_LINE_FALLBACK_NAME, {IDS_ROW_POINT_LINE_DISTANCE}),
      m_ptPoint(0, 0),
      m_nStep(0) {}

CToolHandPointLine::~CToolHandPointLine() = default;

void CToolHandPointLine::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  // Only the first press resets; a reset at step 1 would drop back to step 0 and lose the point's
  // turn.
  if (m_nStep == 0) {
    Reset();
    m_ptStart = pt;
  } else {
    m_ptPoint = pt;
  }
  m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolHandPointLine::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  if (m_nStep == 0) {
    // The step stays 0, so the next press starts the line again.
    if (pt == m_ptStart) return;  // a line needs two distinct ends
    m_ptEnd = pt;
  } else {
    m_ptPoint = pt;
  }
  // The step goes 0, 1, 0, so being back at 0 here means that both parts are done.
  m_nStep = (m_nStep + 1) % 2;
  if (m_nStep == 0) {
    m_bReady = TRUE;
    Process();
  }
}

void CToolHandPointLine::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  // The band belongs to the line alone; nothing follows the mouse at step 1.
  if (!IsActive() || m_nStep != 0 || !m_bDown) return;
  MoveBand(pDC, x, y, nFlag);
}

void CToolHandPointLine::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || m_nStep != 0 || !m_bDown || nFlag == 0) return;
  DrawBand(pDC);
}

void CToolHandPointLine::OnDraw(CDC* pDC) {
  if (!IsActive() || pDC == nullptr) return;
  if (m_bProcessed) {
    if (m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
    return;
  }
  if (m_nStep == 1) {
    drawing::Line(pDC->GetSafeHdc(), m_ptStart, m_ptEnd, m_crLine, m_crLine, 10, 10, TRUE);
  }
}

BOOL CToolHandPointLine::Process() {
  if (!IsActive()) return FALSE;
  if (!m_bReady) return Incomplete();
  if (m_bProcessed) return FALSE;
  return StoreDistanceFromLine(m_ptStart, m_ptEnd, m_ptPoint);
}

// At step 1 this goes back to drawing the line; a processed figure is cleared.
void CToolHandPointLine::UnDo() { TakeBackClick(&m_nStep); }

void CToolHandPointLine::Reset() {
  CDimensionLineTool::Reset();
  m_nStep = 0;
}
