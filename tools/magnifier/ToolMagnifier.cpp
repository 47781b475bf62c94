/*
 * A press copies the host window's pixels into a memory bitmap, opens a child window centred on
 * the press and hides the cursor. Mouse moves and host repaints then shift that window and stretch
 * a part of the copy into it. Release, Reset and the destructor end in Close, which removes the
 * window and restores the cursor; the bitmap stays until the next press or the destructor.
 */
#include "magnifier/ToolMagnifier.h"

#include "drawing/DrawingPrimitives.h"

CToolMagnifier::CToolMagnifier()
    : m_rcMagnifier(0, 0, 150, 150), m_bCursorShown(TRUE), m_ptClientOrigin(0, 0) {}

CToolMagnifier::~CToolMagnifier() {
  // A magnifier destroyed while the button is still held must not leave the cursor hidden.
  Close();
  ReleaseSnapshot();
}

bool CToolMagnifier::IsOpen() const { return m_wndMagnifier.GetSafeHwnd() != nullptr; }

void CToolMagnifier::ReleaseSnapshot() {
  // The memory context goes first: the bitmap is still selected into it.
  m_dcSnapshot.DeleteDC();
  m_bmpSnapshot.DeleteObject();
}

void CToolMagnifier::CaptureHostPicture() {
  ReleaseSnapshot();
  CRect window;
  m_pWnd->GetWindowRect(&window);
  CPoint origin(0, 0);
  m_pWnd->ClientToScreen(&origin);
  // With the window at (520, 100) and a 2-pixel border, client point (0, 0) lies at (522, 102) on
  // the screen, so the offset becomes (2, 2).
  m_ptClientOrigin = CPoint(origin.x - window.left, origin.y - window.top);
  CWindowDC dc(m_pWnd);
  if (!m_bmpSnapshot.CreateCompatibleBitmap(&dc, window.Width(), window.Height())) return;
  if (!m_dcSnapshot.CreateCompatibleDC(&dc)) {
    m_bmpSnapshot.DeleteObject();
    return;
  }
  m_dcSnapshot.SelectObject(&m_bmpSnapshot);
  m_dcSnapshot.BitBlt(0, 0, window.Width(), window.Height(), &dc, 0, 0, SRCCOPY);
}

// For pt (10, 10) the 150-pixel square moves to 10..160 and then back by 75, giving -65..85 on
// both axes; it is not clamped to the host.
CRect CToolMagnifier::MagnifierRect(CPoint pt) const {
  CRect rc = m_rcMagnifier;
  rc.OffsetRect(pt.x, pt.y);
  rc.OffsetRect(-m_rcMagnifier.Width() / 2, -m_rcMagnifier.Height() / 2);
  return rc;
}

void CToolMagnifier::Show(CPoint pt) {
  const int w = m_rcMagnifier.Width();
  const int h = m_rcMagnifier.Height();
  const CRect rc = MagnifierRect(pt);
  m_wndMagnifier.MoveWindow(&rc, TRUE);
  if (m_dcSnapshot.GetSafeHdc() == nullptr) return;
  CClientDC dc(&m_wndMagnifier);
  // The source is half as wide and high as the glass: with w = 150 it starts 37 pixels (150 / 4,
  // rounded down) before pt and spans 75. For x = 180 without a border, that is columns 143 to
  // 217.
  const int oldMode = dc.SetStretchBltMode(HALFTONE);
  // The snapshot is the host's whole window: its client point pt lies m_ptClientOrigin
  // further in (nothing for a view without a border).
  dc.StretchBlt(0, 0, w, h, &m_dcSnapshot, pt.x + m_ptClientOrigin.x - w / 4,
                pt.y + m_ptClientOrigin.y - h / 4, w / 2, h / 2, SRCCOPY);
  dc.SetStretchBltMode(oldMode);
  drawing::Rect(dc.GetSafeHdc(), CPoint(0, 0), CPoint(w, h), RGB(0, 0, 0));
}

void CToolMagnifier::Close() {
  if (IsOpen()) m_wndMagnifier.DestroyWindow();
  // ShowCursor works on a counter, so the flag pairs one increment with one decrement however
  // often Close runs.
  if (!m_bCursorShown) {
    ::ShowCursor(TRUE);
    m_bCursorShown = TRUE;
  }
}

void CToolMagnifier::OnLButtonDown(CPoint pt) {
  if (!IsActive() || m_pWnd == nullptr || m_pWnd->GetSafeHwnd() == nullptr) return;
  CaptureHostPicture();
  if (IsOpen()) m_wndMagnifier.DestroyWindow();
  // A class without a background: the system never paints over what Show has drawn.
  const LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
  if (!m_wndMagnifier.CreateEx(WS_EX_WINDOWEDGE, windowClass, nullptr, WS_CHILD | WS_VISIBLE,
                               MagnifierRect(pt), m_pWnd, kMagnifierId))
    return;
  {
    CClientDC dc(m_pWnd);
    OnMouseMove(&dc, pt.x, pt.y, 1);
  }
  if (m_bCursorShown) {
    ::ShowCursor(FALSE);
    m_bCursorShown = FALSE;
  }
}

void CToolMagnifier::OnMouseMove(CDC* pDC, int x, int y, int) {
  if (!IsActive() || !IsOpen() || pDC == nullptr) return;
  // x and y are logical coordinates of pDC, while the glass is placed in client pixels.
  POINT pt{x, y};
  ::LPtoDP(pDC->m_hAttribDC, &pt, 1);
  Show(CPoint(pt));
}

void CToolMagnifier::OnDraw(CDC*) {
  if (!IsActive() || !IsOpen() || m_pWnd == nullptr) return;
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) return;
  m_pWnd->ScreenToClient(&cursor);
  Show(CPoint(cursor));
}

void CToolMagnifier::OnLButtonUp(CPoint) {
  if (!IsActive()) return;
  Close();
}

// There is no IsActive test here: a tool that has just been switched off must still close its
// glass.
void CToolMagnifier::Reset() { Close(); }

void CToolMagnifier::MouseMoveRefresh(CDC*, int) {}

BOOL CToolMagnifier::Process() {
  // Nothing to measure; only the active tool answers.
  return IsActive() ? TRUE : FALSE;
}

void CToolMagnifier::UnDo() {}

void CToolMagnifier::DrawObjectResult(CDC*, CObjectResult*) {}

CObjectResult* CToolMagnifier::GetObjectResult() { return nullptr; }

void CToolMagnifier::DescribeResult(CObjectResult*) {}

BOOL CToolMagnifier::IsNeedProcess() { return FALSE; }

BOOL CToolMagnifier::IsNeedImage(int) { return FALSE; }
