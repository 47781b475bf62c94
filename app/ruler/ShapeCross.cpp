// The cross-hair ruler: dragging its lines and drawing its four rulers.
#include "app/ruler/ShapeCross.h"

#include <cstdlib>

#include "app/ruler/DrawScale.h"

namespace {

constexpr int kGrabDistance = 3;  // a line is grabbed within 2 pixels
constexpr double kTickStep = 5.0;

void ShowCursor(LPCWSTR lpszCursor) { ::SetCursor(::LoadCursorW(nullptr, lpszCursor)); }

}  // namespace

CShapeCross::CShapeCross()
    : m_crColor(RGB(0, 0, 0)),
      m_pOwner(nullptr),
      m_nX(0),
      m_nY(0),
      m_rcClient(0, 0, 0, 0),
      m_nDragMode(dragNone),
      m_dScaleX(1.0),
      m_dScaleY(1.0),
      m_dZoom(1.0) {}

CShapeCross::~CShapeCross() = default;

// Without a live owner window the last rectangle is kept.
void CShapeCross::TakeClientRect() {
  if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) m_pOwner->GetClientRect(&m_rcClient);
}

// With m_nX at 100, x from 98 to 102 hits. The vertical line is tested first, so it wins where the
// two lines cross.
int CShapeCross::HitTest(int x, int y) const {
  if (std::abs(x - m_nX) < kGrabDistance) return dragVertical;
  if (std::abs(y - m_nY) < kGrabDistance) return dragHorizontal;
  return dragNone;
}

void CShapeCross::OnLButtonDown(int x, int y) {
  m_nDragMode = HitTest(x, y);
  if (m_nDragMode == dragVertical) ShowCursor(IDC_SIZEWE);
  if (m_nDragMode == dragHorizontal) ShowCursor(IDC_SIZENS);
  // Capture keeps the moves and the button release coming to the owner while the mouse is outside
  // its window.
  if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) m_pOwner->SetCapture();
}

BOOL CShapeCross::OnMouseMove(int x, int y) {
  // No drag is on: only the cursor changes over a line, and FALSE leaves the move to the view.
  if (m_nDragMode == dragNone) {
    const int nHit = HitTest(x, y);
    if (nHit == dragVertical) ShowCursor(IDC_SIZEWE);
    if (nHit == dragHorizontal) ShowCursor(IDC_SIZENS);
    return FALSE;
  }
  // Read again on each dragged move, since the limits below depend on the window's current size.
  TakeClientRect();
  if (m_nDragMode == dragVertical) {
    ShowCursor(IDC_SIZEWE);
    // A position outside the range is ignored, not clamped: the line stays at its last accepted
    // place.
    if (x >= 0 && x <= m_rcClient.Width()) m_nX = x;
  } else {
    ShowCursor(IDC_SIZENS);
    if (y >= 0 && y <= m_rcClient.Height()) m_nY = y;
  }
  if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) m_pOwner->Invalidate();
  return TRUE;
}

void CShapeCross::OnLButtonUp(int /*x*/, int /*y*/) {
  // Capture is released only while the owner holds it, so another window's capture is left alone.
  // The drag ends either way.
  if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr && ::GetCapture() == m_pOwner->GetSafeHwnd()) {
    ::ReleaseCapture();
  }
  m_nDragMode = dragNone;
}

void CShapeCross::Draw(CDC* pDC) {
  if (pDC == nullptr || m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr) return;
  TakeClientRect();
  int nWidth = m_rcClient.Width();
  int nHeight = m_rcClient.Height();
  if (const auto* pScroll = dynamic_cast<const CScrollView*>(m_pOwner)) {
    const CSize sizeTotal = pScroll->GetTotalSize();
    // In a scroll view the arms run to the end of the whole picture when it is larger than the
    // window.
    if (nWidth < sizeTotal.cx) nWidth = sizeTotal.cx;
    if (nHeight < sizeTotal.cy) nHeight = sizeTotal.cy;
  }
  // A label tells the distance from the centre in the unit shown.
  const double dPixelsPerStep = kTickStep / m_dZoom;
  const CPoint ptCentre(m_nX, m_nY);
  // All four arms start at the centre, so values count from there. With a zoom of 2 and a scale of
  // 0.1, a tick is worth 5 / 2 * 0.1 = 0.25 and the first label reads 2.50, or -2.50 to the left
  // and below. DrawScale leaves out an arm shorter than 20 pixels; the others still appear.
  DrawScale(m_crColor, ptCentre, CPoint(0, m_nY), kTickStep, m_dScaleX * dPixelsPerStep, pDC);
  DrawScale(m_crColor, ptCentre, CPoint(nWidth, m_nY), kTickStep, m_dScaleX * dPixelsPerStep, pDC);
  DrawScale(m_crColor, ptCentre, CPoint(m_nX, 0), kTickStep, m_dScaleY * dPixelsPerStep, pDC);
  DrawScale(m_crColor, ptCentre, CPoint(m_nX, nHeight), kTickStep, m_dScaleY * dPixelsPerStep, pDC);
}
