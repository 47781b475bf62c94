/*
 * Collects one vertex per click and sums the segment lengths when Process is called. Vertices are
 * kept in picture coordinates, so a polyline in progress stays on the picture when the zoom
 * changes; the band and the drawing convert them back to the view. m_bReady is set once two
 * vertices exist and falls again when UnDo leaves fewer.
 */
#include "linetools/ToolCurveLength.h"

#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"
#include "linetools/LineToolStrings.h"
#include "linetools/MeasuringTools.h"

CToolCurveLength::CToolCurveLength()
    : CSingleValueTool(IDS_CURVE_LENGTH_FALLBACK_NAME, IDS_ROW_CURVE_LENGTH) {}

CToolCurveLength::~CToolCurveLength() = default;

void CToolCurveLength::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  m_strError.Empty();
  m_arrVertices.Add(DestToSrcPo(pt));
  // The band starts with no length, so the first erase in OnMouseMove goes from the vertex to
  // itself.
  m_ptMouse = pt;
}

void CToolCurveLength::OnLButtonUp(CPoint) {
  if (!IsActive()) return;
  if (m_arrVertices.GetSize() >= 2) m_bReady = TRUE;
}

void CToolCurveLength::DrawBand(CDC* pDC) {
  // Callers must make sure that there is at least one vertex, or the index would be -1.
  const CPoint last = SrcToDestPo(m_arrVertices[m_arrVertices.GetSize() - 1]);
  linetools::DrawLineBand(pDC, last, m_ptMouse);
}

void CToolCurveLength::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  // No button state is tested, as the band follows the mouse between clicks.
  if (!IsActive() || m_arrVertices.GetSize() < 1) return;
  if (nFlag == 0) DrawBand(pDC);
  m_ptMouse = CPoint(x, y);
  DrawBand(pDC);
}

void CToolCurveLength::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || m_arrVertices.GetSize() < 1 || nFlag == 0) return;
  DrawBand(pDC);
}

void CToolCurveLength::OnDraw(CDC* pDC) {
  if (!IsActive() || !m_bReady || pDC == nullptr) return;
  for (INT_PTR i = 1; i < m_arrVertices.GetSize(); ++i) {
    drawing::Line(pDC->GetSafeHdc(), SrcToDestPo(m_arrVertices[i - 1]),
                  SrcToDestPo(m_arrVertices[i]), m_crLine, m_crLine, 10, 0, TRUE);
  }
}

BOOL CToolCurveLength::Process() {
  if (!IsActive() || !m_bReady) return FALSE;
  double total = 0.0;
  for (INT_PTR i = 1; i < m_arrVertices.GetSize(); ++i) {
    // The vertices are already picture points, so no zoom is divided out. With unit pixels, (10,
    // 10), (13, 14), (13, 20) give 5 + 6 = 11.
    total += geometry::CalibratedLength(m_arrVertices[i - 1], m_arrVertices[i], m_dUnitX,
                                         m_dUnitY);
  }
  // On failure the vertices stay, so the polyline can still be changed or undone.
  if (!linetools::IsStorableValue(total)) return FALSE;
  m_result.Clear();
  for (INT_PTR i = 0; i < m_arrVertices.GetSize(); ++i) m_result.m_arrPoints.Add(m_arrVertices[i]);
  StoreRecord(total);
  // This has to follow StoreRecord, because it clears m_result as well as the vertices. A second
  // Process then returns FALSE until two new vertices are clicked.
  Reset();
  return TRUE;
}

void CToolCurveLength::UnDo() {
  if (!IsActive() || m_arrVertices.GetSize() == 0) return;
  m_arrVertices.RemoveAt(m_arrVertices.GetSize() - 1);
  // One vertex is no polyline: it cannot be processed until a second one is added again.
  if (m_arrVertices.GetSize() < 2) m_bReady = FALSE;
}

void CToolCurveLength::Reset() {
  m_bReady = FALSE;
  m_arrVertices.RemoveAll();
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_result.Clear();
}

void CToolCurveLength::SetTypeFlag(int nActiveType) {
  m_nActiveType = nActiveType;
  Reset();
}

void CToolCurveLength::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pResult == nullptr || pDC == nullptr || pResult->m_nToolType != m_nType) return;
  if (pResult->m_arrColors.GetSize() < 2) return;
  const COLORREF cr = pResult->m_arrColors[0];
  // Segments join neighbours only, so the chain stays open, and a record with fewer than two
  // points draws nothing.
  for (INT_PTR i = 1; i < pResult->m_arrPoints.GetSize(); ++i) {
    drawing::Line(pDC->GetSafeHdc(), SrcToDestPo(pResult->m_arrPoints[i - 1]),
                  SrcToDestPo(pResult->m_arrPoints[i]), cr, cr, 10, 0, TRUE);
  }
}

// No click tells that the polyline is complete, so processing is left to the host.
BOOL CToolCurveLength::IsNeedProcess() { return TRUE; }
