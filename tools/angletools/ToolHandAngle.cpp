#include "angletools/ToolHandAngle.h"

#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"

// m_lines[0] runs from the first arm's end A to the vertex V, m_lines[1] from B to V.

CToolHandAngle::CToolHandAngle() = default;

CToolHandAngle::~CToolHandAngle() = default;

void CToolHandAngle::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  if (m_nStep == 0) {
    Reset();
    m_lines[0].ptStart = pt;
  } else if (m_nStep == 1) {
    m_lines[1].ptStart = pt;
  }
  m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolHandAngle::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  if (m_nStep == 2) {
    const double reach = static_cast<double>(kMinArm) * kMinArm;
    if (geometry::SquaredDistance(pt, m_lines[0].ptStart) < reach ||
        geometry::SquaredDistance(pt, m_lines[1].ptStart) < reach) {
      return;  // too close to an arm's end: the user clicks again
    }
    m_lines[0].ptEnd = m_lines[1].ptEnd = pt;
  }
  m_nStep = (m_nStep + 1) % 3;
  if (m_nStep == 0) {
    m_bReady = TRUE;
    Process();
  }
}

void CToolHandAngle::ShowBand(CDC* pDC) {
  const CPoint ends[2] = {m_lines[0].ptStart, m_lines[1].ptStart};
  m_band.Show(pDC, ends, 2, m_ptMouse);
}

void CToolHandAngle::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive()) return;
  m_band.Move(pDC, nFlag);
  if (m_nStep != 2) return;
  m_ptMouse = CPoint(x, y);
  ShowBand(pDC);
}

void CToolHandAngle::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || nFlag == 0) return;
  m_band.Forget();
  if (m_nStep == 2) ShowBand(pDC);
}

void CToolHandAngle::OnDraw(CDC* pDC) {
  if (!IsActive() || pDC == nullptr) return;
  if (m_bProcessed) {
    if (m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
    return;
  }
  const HDC hdc = pDC->GetSafeHdc();
  if (m_nStep >= 1) drawing::Point(hdc, m_lines[0].ptStart.x, m_lines[0].ptStart.y, m_crMark);
  if (m_nStep == 2) drawing::Point(hdc, m_lines[1].ptStart.x, m_lines[1].ptStart.y, m_crMark);
}

BOOL CToolHandAngle::Process() {
  if (!IsActive()) return FALSE;
  if (!m_bReady) return Incomplete();
  if (m_bProcessed) return FALSE;
  // The arms as view vectors from the vertex: the zoom divides both alike, and the release
  // test kept them 4 view pixels long, whereas above zoom 4 an arm rounded to the picture may
  // have no length left after the click that completed the figure was accepted.
  const CPoint a = m_lines[0].ptStart, b = m_lines[1].ptStart, v = m_lines[0].ptEnd;
  return StoreAngle(a, v, b, static_cast<double>(a.x) - v.x, static_cast<double>(a.y) - v.y,
                    static_cast<double>(b.x) - v.x, static_cast<double>(b.y) - v.y);
}
