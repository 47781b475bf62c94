/*
 * Gives tools that end in a one-line record their common reset, record drawing and rubber band.
 * The band is never stored: it is erased by drawing it a second time from m_ptAnchor to m_ptMouse.
 */
#include "linetools/DimensionLineTool.h"

#include "linetools/MeasuringTools.h"

CDimensionLineTool::CDimensionLineTool(UINT nNameId, std::initializer_list<UINT> valueRowIds)
    : CSingleValueTool(nNameId, valueRowIds),
      m_ptStart(0, 0),
      m_ptEnd(0, 0),
      m_bDown(FALSE),
      m_ptAnchor(0, 0) {}

void CDimensionLineTool::UnDo() {
  if (IsActive()) Reset();
}

void CDimensionLineTool::Reset() {
  m_bReady = FALSE;
  m_bDown = FALSE;
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_result.Clear();
}

void CDimensionLineTool::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  DrawLineRecord(pDC, pResult);
}

BOOL CDimensionLineTool::IsNeedProcess() { return FALSE; }

void CDimensionLineTool::MoveBand(CDC* pDC, int x, int y, int nFlag) {
  // The old band has to be drawn over before m_ptMouse changes, because its end is kept only
  // there.
  if (nFlag == 0) DrawBand(pDC);
  m_ptMouse = CPoint(x, y);
  DrawBand(pDC);
}

void CDimensionLineTool::DrawBand(CDC* pDC) { linetools::DrawLineBand(pDC, m_ptAnchor, m_ptMouse); }
