#include "angletools/ToolFourPointAngle.h"

#include <climits>
#include <cmath>

#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"

// m_lines[0] holds the first clicked line P1-P2, m_lines[1] the second, P3-P4.

CToolFourPointAngle::CToolFourPointAngle() = default;

CToolFourPointAngle::~CToolFourPointAngle() = default;

CPoint& CToolFourPointAngle::ClickOf(int n) {
  S_ObjectLine& line = m_lines[n / 2];
  return n % 2 == 0 ? line.ptStart : line.ptEnd;
}

void CToolFourPointAngle::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  if (m_nStep == 0) Reset();
  ClickOf(m_nStep) = pt;
  m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolFourPointAngle::OnLButtonUp(CPoint) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // A line needs two points, and the second line must meet the first: such a click is
  // ignored and the user clicks again.
  if (m_nStep == 1 && m_lines[0].ptEnd == m_lines[0].ptStart) return;
  if (m_nStep == 3) {
    CPoint vertex;
    // The figure stays open, with the tool's message of a figure not complete until a fourth
    // point completes it.
    if (!FindVertex(&vertex)) {
      Incomplete();
      return;
    }
    m_strError.Empty();
  }
  m_nStep = (m_nStep + 1) % 4;
  if (m_nStep == 0) {
    m_bReady = TRUE;
    Process();
  }
}

void CToolFourPointAngle::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive()) return;
  m_band.Move(pDC, nFlag);
  if (m_nStep != 1 && m_nStep != 3) return;
  m_ptMouse = CPoint(x, y);
  // The whole line through the line's first point and the mouse.
  CPoint end1 = m_lines[m_nStep / 2].ptStart;
  CPoint end2 = m_ptMouse;
  geometry::ExtendSegmentAcrossView(&end1, &end2);
  m_band.Show(pDC, end1, end2);
}

void CToolFourPointAngle::MouseMoveRefresh(CDC*, int) {}

void CToolFourPointAngle::OnDraw(CDC* pDC) {
  if (!IsActive() || pDC == nullptr) return;
  if (m_bProcessed) {
    if (m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
    return;
  }
  const HDC hdc = pDC->GetSafeHdc();
  if (m_nStep == 1) drawing::Point(hdc, m_lines[0].ptStart.x, m_lines[0].ptStart.y, m_crMark);
  if (m_nStep >= 2) {
    CPoint end1 = m_lines[0].ptStart;
    CPoint end2 = m_lines[0].ptEnd;
    geometry::ExtendSegmentAcrossView(&end1, &end2);
    drawing::Line(hdc, end1, end2, m_crLine, m_crLine, 10, 10, TRUE);
  }
  if (m_nStep == 3) drawing::Point(hdc, m_lines[1].ptStart.x, m_lines[1].ptStart.y, m_crMark);
}

BOOL CToolFourPointAngle::FindVertex(CPoint* pVertex) const {
  const S_ObjectLine& first = m_lines[0];
  const S_ObjectLine& second = m_lines[1];
  if (first.ptStart == first.ptEnd || second.ptStart == second.ptEnd) return FALSE;
  const double cross =
      (static_cast<double>(first.ptEnd.x) - first.ptStart.x) *
          (static_cast<double>(second.ptEnd.y) - second.ptStart.y) -
      (static_cast<double>(first.ptEnd.y) - first.ptStart.y) *
          (static_cast<double>(second.ptEnd.x) - second.ptStart.x);
  if (cross == 0.0) return FALSE;
  double m[2][3];
  geometry::LineEquationFromPoints(first.ptStart, first.ptEnd, &m[0][0], &m[0][1], &m[0][2]);
  geometry::LineEquationFromPoints(second.ptStart, second.ptEnd, &m[1][0], &m[1][1], &m[1][2]);
  if (!geometry::SolveLinearSystem(&m[0][0], 2)) return FALSE;
  const double x = m[0][2] / m[0][0];
  const double y = m[1][2] / m[1][1];
  const double limit = static_cast<double>(INT_MAX);
  if (!(std::fabs(x) < limit) || !(std::fabs(y) < limit)) return FALSE;
  *pVertex = CPoint(geometry::RoundHalfAway(x), geometry::RoundHalfAway(y));
  return TRUE;
}

BOOL CToolFourPointAngle::Process() {
  if (!IsActive()) return FALSE;
  if (!m_bReady) return Incomplete();
  if (m_bProcessed) return FALSE;
  CPoint vertex;
  if (!FindVertex(&vertex)) return FALSE;
  // The arm of each line runs to its end farther from the vertex (the second on a tie).
  auto startIsFarther = [&vertex](const S_ObjectLine& line) {
    return geometry::SquaredDistance(line.ptStart, vertex) >
           geometry::SquaredDistance(line.ptEnd, vertex);
  };
  const bool start1 = startIsFarther(m_lines[0]);
  const bool start2 = startIsFarther(m_lines[1]);
  const CPoint end1 = start1 ? m_lines[0].ptStart : m_lines[0].ptEnd;
  const CPoint end2 = start2 ? m_lines[1].ptStart : m_lines[1].ptEnd;
  // The angle is measured at the lines' exact meeting point, not at the rounded vertex, so
  // that it is the angle between the clicked lines themselves. It is taken from the view
  // points the click was accepted on: the zoom divides every arm alike, whereas rounding the
  // points to the picture first may make two nearly parallel lines parallel after the click
  // that completed them.
  double ox = 0.0, oy = 0.0;
  if (!geometry::IntersectLines(m_lines[0].ptStart, m_lines[0].ptEnd, m_lines[1].ptStart,
                                m_lines[1].ptEnd, &ox, &oy)) {
    return FALSE;
  }
  return StoreAngle(end1, vertex, end2, end1.x - ox, end1.y - oy, end2.x - ox, end2.y - oy);
}
