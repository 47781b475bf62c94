// CScrollView: scroll bars for a picture larger than the window, and the origin they move.
#include "framework/ScrollView.h"

#include <algorithm>

// Keeps a picture larger than the window in view by holding its size in pixels and letting the
// window's own scroll bars store the position. SetScrollSizes sets the mapping mode and sizes, and
// UpdateBars derives the bars' visibility, range and page from them, again after each change of
// window size. Scroll bar and wheel messages become pixel distances for OnScrollBy, which clamps
// them, moves the window's contents and sets the bars. OnPrepareDC then shifts drawing by the same
// position. A mapping mode of 0 means that no sizes have been set yet, so the bars and the device
// context are left alone.
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() : m_nMapMode(0), m_bInsideUpdate(FALSE) {}

namespace {
// Logical units of a fixed mapping mode to pixels of the screen.
CSize LogicalToDevice(int nMapMode, SIZE size) {
  // These modes need no conversion, as one unit is already one pixel.
  if (nMapMode == MM_TEXT || nMapMode == 0) return CSize(size);
  HDC hDC = ::GetDC(nullptr);
  ::SetMapMode(hDC, nMapMode);
  POINT pt = {size.cx, size.cy};
  ::LPtoDP(hDC, &pt, 1);
  POINT origin = {0, 0};
  ::LPtoDP(hDC, &origin, 1);
  ::ReleaseDC(nullptr, hDC);
  // The y axis of the metric and English modes points up, so a positive height comes out negative
  // in pixels. A size has no direction, hence the absolute values.
  return CSize(std::abs(pt.x - origin.x), std::abs(pt.y - origin.y));
}
}  // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  // MM_TWIPS is the last mode with a fixed scale. The modes after it need extents of their own,
  // which LogicalToDevice does not set. The check comes before any member changes, so a throw
  // leaves the old sizes in force.
  if (nMapMode <= 0 || nMapMode > MM_TWIPS || sizeTotal.cx < 0 || sizeTotal.cy < 0) AfxThrowInvalidArgException();
  const int nOldMapMode = m_nMapMode;
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  m_totalDev = LogicalToDevice(nMapMode, sizeTotal);
  m_pageDev = LogicalToDevice(nMapMode, sizePage);
  m_lineDev = LogicalToDevice(nMapMode, sizeLine);
  // The defaults: a tenth of the picture per line, the window per page (asked when scrolling).
  if (m_lineDev.cx == 0) m_lineDev.cx = m_totalDev.cx / 100 > 0 ? m_totalDev.cx / 100 : 1;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_totalDev.cy / 100 > 0 ? m_totalDev.cy / 100 : 1;
  // Sizes may be set before the window exists; the first OnSize then sets up the bars.
  if (m_hWnd != nullptr) {
    UpdateBars();
    if (nOldMapMode != m_nMapMode) Invalidate(TRUE);
  }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

// The bars are the only store of the position, so there is no member to keep in step with them.
CPoint CScrollView::GetDeviceScrollPosition() const {
  return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

// In modes whose y axis points up, a view scrolled down has a negative y here. ScrollToPosition
// expects the same sign.
CPoint CScrollView::GetScrollPosition() const {
  CPoint pt = GetDeviceScrollPosition();
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    HDC hDC = ::GetDC(nullptr);
    ::SetMapMode(hDC, m_nMapMode);
    ::DPtoLP(hDC, &pt, 1);
    ::ReleaseDC(nullptr, hDC);
  }
  return pt;
}

void CScrollView::ScrollToPosition(POINT pt) {
  CPoint ptDev(pt);
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    HDC hDC = ::GetDC(nullptr);
    ::SetMapMode(hDC, m_nMapMode);
    ::LPtoDP(hDC, &ptDev, 1);
    ::ReleaseDC(nullptr, hDC);
  }
  const CPoint ptOld = GetDeviceScrollPosition();
  // OnScrollBy takes a distance, so the target is turned into one; its clamp also handles targets
  // outside the picture. The qualified call runs this class's version even if a derived class has
  // its own.
  CScrollView::OnScrollBy(CSize(ptDev.x - ptOld.x, ptDev.y - ptOld.y), TRUE);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_nMapMode != 0) {
    pDC->SetMapMode(m_nMapMode);
    const CPoint ptOrigin = GetDeviceScrollPosition();
    // At position 200 the origin lies 200 pixels before the window's edge, so pixel 200 of the
    // picture lands on client pixel 0.
    pDC->SetViewportOrg(-ptOrigin.x, -ptOrigin.y);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars() {
  if (m_bInsideUpdate || m_hWnd == nullptr || m_nMapMode == 0) return;
  // Showing or hiding a bar changes the client area and sends WM_SIZE, which leads back here
  // through OnSize. The flag stops that nested call.
  m_bInsideUpdate = TRUE;
  // The client area without bars: a bar appears only when the picture does not fit, and one
  // bar may make the other necessary.
  CRect rectClient;
  GetClientRect(&rectClient);
  const DWORD dwStyle = GetStyle();
  // GetClientRect leaves out the bars now visible. Adding them back makes the result independent
  // of the present state.
  CSize sizeClient(rectClient.Width(), rectClient.Height());
  if (dwStyle & WS_VSCROLL) sizeClient.cx += ::GetSystemMetrics(SM_CXVSCROLL);
  if (dwStyle & WS_HSCROLL) sizeClient.cy += ::GetSystemMetrics(SM_CYHSCROLL);
  bool bNeedH = m_totalDev.cx > sizeClient.cx;
  bool bNeedV = m_totalDev.cy > sizeClient.cy;
  // Say bars are 17 pixels wide, the window is 400 by 300 and the picture 390 by 500. The height
  // needs a vertical bar, which leaves 383 pixels of width, so 390 now needs a horizontal bar too.
  if (bNeedH && !bNeedV) bNeedV = m_totalDev.cy > sizeClient.cy - ::GetSystemMetrics(SM_CYHSCROLL);
  if (bNeedV && !bNeedH) bNeedH = m_totalDev.cx > sizeClient.cx - ::GetSystemMetrics(SM_CXVSCROLL);
  const int cxView = sizeClient.cx - (bNeedV ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
  const int cyView = sizeClient.cy - (bNeedH ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);

  CPoint ptMove = GetDeviceScrollPosition();
  // The furthest position still fills the view: 1000 pixels in a view of 300 end at 700. If the
  // view grows to 800, the limit is 200, and a position of 700 is pulled back to it.
  const int nMaxX = bNeedH ? std::max(0, static_cast<int>(m_totalDev.cx) - cxView) : 0;
  const int nMaxY = bNeedV ? std::max(0, static_cast<int>(m_totalDev.cy) - cyView) : 0;
  const CPoint ptNew(std::min(static_cast<int>(ptMove.x), nMaxX), std::min(static_cast<int>(ptMove.y), nMaxY));
  // The picture moves back into view when the window grew.
  if (ptNew != ptMove) ::ScrollWindow(m_hWnd, ptMove.x - ptNew.x, ptMove.y - ptNew.y, nullptr, nullptr);

  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
  info.nMin = 0;
  // The range includes both ends, so 1000 pixels run from 0 to 999.
  info.nMax = bNeedH ? static_cast<int>(m_totalDev.cx) - 1 : 0;
  info.nPage = bNeedH ? static_cast<UINT>(cxView) : 0;
  info.nPos = ptNew.x;
  ::ShowScrollBar(m_hWnd, SB_HORZ, bNeedH);
  ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
  info.nMax = bNeedV ? static_cast<int>(m_totalDev.cy) - 1 : 0;
  info.nPage = bNeedV ? static_cast<UINT>(cyView) : 0;
  info.nPos = ptNew.y;
  ::ShowScrollBar(m_hWnd, SB_VERT, bNeedV);
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  m_bInsideUpdate = FALSE;
}

// Returns whether the position would change, and with bDoScroll FALSE only tests that. A distance
// that goes too far is cut to the limit.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  const DWORD dwStyle = GetStyle();
  // An axis without a bar does not scroll.
  if ((dwStyle & WS_HSCROLL) == 0) sizeScroll.cx = 0;
  if ((dwStyle & WS_VSCROLL) == 0) sizeScroll.cy = 0;
  const CPoint ptOld = GetDeviceScrollPosition();
  CPoint ptNew = ptOld;
  for (int nBar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, nBar, &info)) continue;
    // Undoes the inclusive range set in UpdateBars: 999 - 300 + 1 gives 700.
    const int nLimit = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    LONG& coord = nBar == SB_HORZ ? ptNew.x : ptNew.y;
    const LONG delta = nBar == SB_HORZ ? sizeScroll.cx : sizeScroll.cy;
    coord = std::clamp(static_cast<int>(coord + delta), 0, nLimit);
  }
  if (ptNew == ptOld) return FALSE;
  // The contents move against the position: from 100 to 160 they shift up by 60, and ScrollWindow
  // invalidates the strip this uncovers.
  if (bDoScroll) {
    ::ScrollWindow(m_hWnd, ptOld.x - ptNew.x, ptOld.y - ptNew.y, nullptr, nullptr);
    if (ptNew.x != ptOld.x) ::SetScrollPos(m_hWnd, SB_HORZ, ptNew.x, TRUE);
    if (ptNew.y != ptOld.y) ::SetScrollPos(m_hWnd, SB_VERT, ptNew.y, TRUE);
  }
  return TRUE;
}

void CScrollView::ScrollByCode(int nBar, UINT nSBCode) {
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  if (!::GetScrollInfo(m_hWnd, nBar, &info)) return;
  const int nLine = nBar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
  int nPage = nBar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
  // No page size was given, so a page is the visible part, as UpdateBars stored it in the bar.
  if (nPage == 0) nPage = static_cast<int>(info.nPage);
  int nDelta = 0;
  switch (nSBCode) {
    case SB_LINEUP: nDelta = -nLine; break;
    case SB_LINEDOWN: nDelta = nLine; break;
    case SB_PAGEUP: nDelta = -nPage; break;
    case SB_PAGEDOWN: nDelta = nPage; break;
    case SB_TOP: nDelta = -info.nPos; break;
    // Overshoots by almost a page; OnScrollBy cuts it to the last position.
    case SB_BOTTOM: nDelta = info.nMax - info.nPos; break;
    // The 32-bit track position, not the 16 bits of the message.
    case SB_THUMBTRACK: nDelta = info.nTrackPos - info.nPos; break;
    case SB_THUMBPOSITION: nDelta = info.nTrackPos - info.nPos; break;
    // Other codes, such as SB_ENDSCROLL, move nothing.
    default: return;
  }
  OnScrollBy(nBar == SB_HORZ ? CSize(nDelta, 0) : CSize(0, nDelta), TRUE);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr) return;  // a control's bar, not the view's
  ScrollByCode(SB_HORZ, nSBCode);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr) return;
  ScrollByCode(SB_VERT, nSBCode);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
  const DWORD dwStyle = GetStyle();
  if ((dwStyle & (WS_VSCROLL | WS_HSCROLL)) == 0) return FALSE;
  // Three lines a notch. Turning the wheel away from the user gives 120, hence -3 lines, which is
  // up.
  const int nLines = -zDelta / WHEEL_DELTA * 3;
  // The vertical bar takes the wheel when both are present.
  if (dwStyle & WS_VSCROLL) return OnScrollBy(CSize(0, nLines * m_lineDev.cy), TRUE);
  return OnScrollBy(CSize(nLines * m_lineDev.cx, 0), TRUE);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}
