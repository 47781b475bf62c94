/*
 * Keeps the state of a figure made by three clicks and shows it while it is open. Derived tools
 * supply the band through BandFor, and m_band remembers what was drawn, so the old band can be
 * erased even after the points or the step have changed.
 */
#include "linetools/ThreeClickTool.h"

#include "drawing/DrawingPrimitives.h"

CThreeClickTool::CThreeClickTool(UINT nNameId, std::initializer_list<UINT> valueRowIds)
    : CSingleValueTool(nNameId, valueRowIds),
      m_pt1(0, 0),
      m_pt2(0, 0),
      m_pt3(0, 0),
      m_bDown(FALSE),
      m_ptAnchor(0, 0),
      m_nStep(0) {}

void CThreeClickTool::MoveBand(CDC* pDC, int x, int y, int nFlag) {
  m_band.Move(pDC, nFlag);
  m_ptMouse = CPoint(x, y);
  m_band.Show(pDC, BandFor(m_ptMouse));
}

void CThreeClickTool::MouseMoveRefresh(CDC* pDC, int nFlag) {
  // With nFlag zero the band is still on the screen, and drawing it again would remove it.
  if (!IsActive() || nFlag == 0) return;
  m_band.Forget();
  m_band.Show(pDC, BandFor(m_ptMouse));
}

void CThreeClickTool::OnDraw(CDC* pDC) {
  if (!IsActive() || pDC == nullptr) return;
  if (m_bProcessed) {
    if (m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
    return;
  }
  const HDC hdc = pDC->GetSafeHdc();
  // Step 1 marks the first point, step 2 both.
  if (m_nStep >= 1) drawing::Point(hdc, m_pt1.x, m_pt1.y, m_crMark);
  if (m_nStep == 2) drawing::Point(hdc, m_pt2.x, m_pt2.y, m_crMark);
}

// m_band is left alone so that the next move can still erase a band that is on the screen.
void CThreeClickTool::ClearFigure() {
  m_bReady = FALSE;
  m_bDown = FALSE;
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_nStep = 0;
  m_pt1 = m_pt2 = m_pt3 = CPoint(0, 0);
  m_result.Clear();
}

void CThreeClickTool::Reset() {
  ClearFigure();
  // After a reset (a change of tool, a new picture) the host repaints: the first move draws
  // the band without erasing one.
  m_band.Forget();
}

BOOL CThreeClickTool::IsNeedProcess() { return FALSE; }
