/*
 * Builds a polygon from mouse presses and turns it into a result record once a press lands back on
 * its first vertex. Vertices are kept in picture coordinates and converted to view coordinates for
 * the closing test and for drawing, so they hold when the zoom changes. The closing press sets
 * m_bReady and calls Process at once, which measures, stores and resets. Reset by itself keeps an
 * unfinished polygon, so code that abandons one also empties m_arrVertices.
 */
#include "areatools/ToolPolygon.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "areatools/AreaToolStrings.h"
#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"

namespace {

// Twice the signed area of the closed polygon (shoelace over every edge and the closing
// one), in 64 bits: the 32-bit products of big pictures wrap. FALSE when even 64 bits cannot
// hold it.
bool TwiceSignedArea(const CArray<CPoint, CPoint>& vertices, std::int64_t* pResult) {
  // Each edge adds (b.x - a.x) * (a.y + b.y), twice the signed area between it and the x axis. For
  // (20,20), (60,20), (20,50) the terms are 1600, -2800 and 0: the sum is -1200 and the area 600.
  // The opposite direction gives +1200.
  std::int64_t sum = 0;
  const INT_PTR n = vertices.GetSize();
  for (INT_PTR i = 0; i < n; ++i) {
    const CPoint& a = vertices[i];
    const CPoint& b = vertices[(i + 1) % n];
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
    const std::int64_t sy = static_cast<std::int64_t>(a.y) + b.y;
    std::int64_t term;
    if (__builtin_mul_overflow(dx, sy, &term) || __builtin_add_overflow(sum, term, &sum)) {
      return false;
    }
  }
  *pResult = sum;
  return true;
}

}  // namespace

CToolPolygon::CToolPolygon()
    : CSingleValueTool(IDS_POLYGON_FALLBACK_NAME,
                       {IDS_ROW_POLYGON_PERIMETER, IDS_ROW_POLYGON_AREA}) {}

CToolPolygon::~CToolPolygon() = default;

void CToolPolygon::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  Reset();
  // The first edge is judged on the press after it was made, and a discard uses up that press
  // without adding a vertex.
  if (m_arrVertices.GetSize() >= 2) {
    if (geometry::SquaredDistance(m_arrVertices[0], m_arrVertices[1]) <
        static_cast<double>(kMinFirstEdge) * kMinFirstEdge) {
      Reset();
      m_arrVertices.RemoveAll();
      return;
    }
    // The reach is measured in view pixels, whatever the zoom: with the first vertex at (20,30), a
    // press at (21,28) closes and one at (23,30) becomes another vertex.
    const CPoint first = SrcToDestPo(m_arrVertices[0]);
    if (std::llabs(static_cast<long long>(pt.x) - first.x) <= kCloseReach &&
        std::llabs(static_cast<long long>(pt.y) - first.y) <= kCloseReach) {
      m_bReady = TRUE;
      Process();
      return;
    }
  }
  m_arrVertices.Add(DestToSrcPo(pt));
  m_ptMouse = pt;
}

void CToolPolygon::OnLButtonUp(CPoint) {}

void CToolPolygon::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive()) return;
  // The band drawn before is erased as it was drawn, also when a press has since added a
  // vertex or closed the polygon.
  m_band.Move(pDC, nFlag);
  // Tested after the erase, because closing or undo may have left no vertex while the old band is
  // still on screen.
  if (m_arrVertices.GetSize() < 1) return;
  m_ptMouse = CPoint(x, y);
  m_band.Show(pDC, SrcToDestPo(m_arrVertices[m_arrVertices.GetSize() - 1]), m_ptMouse);
}

void CToolPolygon::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || nFlag == 0) return;
  // A nonzero flag means the host has repainted: the old band is already gone, so it is forgotten
  // rather than erased.
  m_band.Forget();
  if (m_arrVertices.GetSize() < 1) return;
  m_band.Show(pDC, SrcToDestPo(m_arrVertices[m_arrVertices.GetSize() - 1]), m_ptMouse);
}

void CToolPolygon::OnDraw(CDC* pDC) {
  if (!IsActive() || pDC == nullptr || m_arrVertices.GetSize() < 2) return;
  const HDC hdc = pDC->GetSafeHdc();
  for (INT_PTR i = 1; i < m_arrVertices.GetSize(); ++i) {
    drawing::Line(hdc, SrcToDestPo(m_arrVertices[i - 1]), SrcToDestPo(m_arrVertices[i]), m_crLine,
                  m_crLine, 10, 0, TRUE);
  }
  const CPoint first = SrcToDestPo(m_arrVertices[0]);
  drawing::Point(hdc, first.x, first.y, m_crMark);
}

BOOL CToolPolygon::Process() {
  if (!IsActive() || !m_bReady || m_bProcessed) return FALSE;
  const INT_PTR n = m_arrVertices.GetSize();
  double perimeter = 0.0;
  for (INT_PTR i = 0; i < n; ++i) {
    perimeter += geometry::CalibratedLength(m_arrVertices[i], m_arrVertices[(i + 1) % n],
                                             m_dUnitX, m_dUnitY);
  }
  std::int64_t twiceArea = 0;
  const bool areaFits = TwiceSignedArea(m_arrVertices, &twiceArea);
  // Scaling x and y separately multiplies the area by both units, and fabs drops the sign that
  // comes from the drawing direction. On overflow twiceArea is still 0, hence the separate
  // areaFits test.
  const double area =
      std::fabs(static_cast<double>(twiceArea) * 0.5 * m_dUnitY * m_dUnitX);
  if (!areaFits || !AreStorable({perimeter, area})) {
    // Closed but not measurable: the polygon is dropped and nothing is stored.
    Reset();
    m_arrVertices.RemoveAll();
    return FALSE;
  }
  m_result.Clear();
  for (INT_PTR i = 0; i < n; ++i) m_result.m_arrPoints.Add(m_arrVertices[i]);
  StoreRecord({perimeter, area});
  Reset();
  return TRUE;
}

void CToolPolygon::UnDo() {
  if (!IsActive() || m_arrVertices.GetSize() == 0) return;
  m_arrVertices.RemoveAt(m_arrVertices.GetSize() - 1);
}

void CToolPolygon::Reset() {
  m_bReady = FALSE;
  // m_bProcessed has to be read before it is cleared: it tells a finished polygon from one in
  // progress.
  if (m_bProcessed) m_arrVertices.RemoveAll();
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_result.Clear();
}

void CToolPolygon::SetTypeFlag(int nActiveType) {
  m_nActiveType = nActiveType;
  Reset();
  m_arrVertices.RemoveAll();
}

void CToolPolygon::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pResult == nullptr || pDC == nullptr || pResult->m_nToolType != m_nType) return;
  const INT_PTR n = pResult->m_arrPoints.GetSize();
  if (pResult->m_arrColors.GetSize() < 2 || n < 1) return;
  // The outline is drawn in the record's mark colour.
  const COLORREF cr = pResult->m_arrColors[1];
  const HDC hdc = pDC->GetSafeHdc();
  for (INT_PTR i = 1; i < n; ++i) {
    drawing::Line(hdc, SrcToDestPo(pResult->m_arrPoints[i - 1]),
                  SrcToDestPo(pResult->m_arrPoints[i]), cr, cr, 10, 0, TRUE);
  }
  // The loop joins neighbours only; this edge closes the outline.
  drawing::Line(hdc, SrcToDestPo(pResult->m_arrPoints[0]),
                SrcToDestPo(pResult->m_arrPoints[n - 1]), cr, cr, 10, 0, TRUE);
}

BOOL CToolPolygon::IsNeedProcess() { return FALSE; }
