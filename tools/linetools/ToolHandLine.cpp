/*
 * Measures a line dragged with the left button. The press clears the last figure and sets the
 * anchor, moves redraw the band, and the release checks the stroke and calls Process at once, with
 * no step left to the host.
 */
#include "linetools/ToolHandLine.h"

#include "geometry/PlaneGeometry.h"
#include "linetools/LineToolStrings.h"
#include "linetools/MeasuringTools.h"

CToolHandLine::CToolHandLine() : CToolHandLine(IDS_LINE_FALLBACK_NAME, {IDS_ROW_LINE_LENGTH}) {}

CToolHandLine::CToolHandLine(UINT nNameId, std::initializer_list<UINT> valueRowIds)
    : CDimensionLineTool(nNameId, valueRowIds) {}

CToolHandLine::~CToolHandLine() = default;

void CToolHandLine::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  Reset();
  // The mouse point starts at the anchor, so the first erase in MoveBand has no stale band end to
  // draw.
  m_ptStart = m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolHandLine::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // A stroke from (20, 30) to (26, 38) has the squared length 36 + 64 = 100 and is kept; one of 9
  // pixels is dropped and leaves m_bReady FALSE.
  if (geometry::IsLineTooShort(m_ptStart, pt, kMinStroke)) return;
  m_ptEnd = pt;
  m_bReady = TRUE;
  Process();
}

void CToolHandLine::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive() || !m_bDown) return;
  MoveBand(pDC, x, y, nFlag);
}

void CToolHandLine::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || !m_bDown || nFlag == 0) return;
  DrawBand(pDC);
}

void CToolHandLine::OnDraw(CDC* pDC) {
  if (!IsActive()) return;
  if (m_bProcessed && m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
}

BOOL CToolHandLine::Process() {
  // A processed figure is not added a second time when the host processes again.
  if (!IsActive() || !m_bReady || m_bProcessed) return FALSE;
  // The ends are converted first, so the zoom does not count: at zoom 2 a drag of 100 view pixels
  // measures 50 picture pixels.
  const double length = geometry::CalibratedLength(DestToSrcPo(m_ptStart), DestToSrcPo(m_ptEnd),
                                                    m_dUnitX, m_dUnitY);
  if (!linetools::IsStorableValue(length)) return FALSE;
  StoreLine(m_ptStart, m_ptEnd, length);
  return TRUE;
}
