// CMiniDockFrameWnd: the floating frame of a bar.
#include "MiniDockFrameWnd.h"

// Wraps a floating tool window round one dock bar and keeps its size and caption in line with the
// bars inside. Create makes the window first and the dock bar as its child, and RecalcLayout then
// measures the dock bar and resizes the frame to it.
IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CFrameWnd* pOwner, DWORD dwBarStyle) {
  LPCWSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
  if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, lpszClass, L"",
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                      pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr)) {
    return FALSE;
  }
  if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) {
    // Without its dock bar the frame is of no use, so a half-made window does not survive a failed
    // Create.
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  // Resizing the window below can lead back into this method, and the flag stops that nested call.
  if (m_bInRecalcLayout || m_hWnd == nullptr) return;
  m_bInRecalcLayout = TRUE;
  m_nIdleFlags &= ~static_cast<UINT>(idleLayout | idleNotify);
  // The frame fits round what its dock bar holds.
  const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
  // Adjusting moves the top left corner below zero, so the outer size is taken from Width and
  // Height, not from right and bottom.
  CRect rect(0, 0, size.cx, size.cy);
  ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposDefault);
  // The caption is the bar's title.
  if (CControlBar* pBar = m_wndDockBar.GetDockedBar(0)) {
    CString strTitle;
    pBar->GetWindowText(strTitle);
    CString strOld;
    GetWindowText(strOld);
    if (strOld != strTitle) SetWindowText(strTitle);
  }
  m_bInRecalcLayout = FALSE;
}

// Walks from last to first, so a bar that leaves the list while being hidden does not shift those
// still to come.
void CMiniDockFrameWnd::OnClose() {
  // Closing the floating frame hides its bars; the frame itself stays for them.
  for (int i = m_wndDockBar.GetDockedCount() - 1; i >= 0; --i) {
    CControlBar* pBar = m_wndDockBar.GetDockedBar(i);
    if (pBar != nullptr && pBar->m_pDockSite != nullptr) pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
  }
}
