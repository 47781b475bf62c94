// CFrameWnd's side of control bars: dock bars, docking and floating, the layout, prompts in
// the status bar and tooltip texts.
#include "MiniDockFrameWnd.h"
#include "framework/FrameWnd.h"
#include "framework/StatusBar.h"

#include <commctrl.h>

namespace {
// The dock bars of a frame, in the order they are made (and laid out).
const struct {
  // Child window id of the dock bar, by which GetControlBar finds it again.
  UINT nID;
  // Side of the frame, compared through the CBRS_ALIGN_ANY bits with the styles of bars and
  // requests.
  DWORD dwStyle;
} kDockBars[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

// The floating frame holding pBar, or NULL when it does not float.
CFrameWnd* FloatingFrameOf(const CControlBar* pBar) {
  // A docked bar can have a docking frame as well, so the floating test has to come first.
  if (!pBar->IsFloating()) return nullptr;
  return pBar->GetDockingFrame();
}
}  // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  for (const auto& dock : kDockBars) {
    // Skipping sides that already have a dock bar makes repeated calls harmless: asking for top
    // and then for top and left adds only the left one the second time.
    if ((dock.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) == 0 || GetControlBar(dock.nID) != nullptr) continue;
    CDockBar* pDockBar = new CDockBar;
    // No pointer is kept here, so the dock bar is set to delete itself along with its window.
    pDockBar->m_bAutoDelete = TRUE;
    if (!pDockBar->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | dock.dwStyle, dock.nID)) {
      delete pDockBar;
      AfxThrowResourceException();
    }
  }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    // Bars without a window are passed over, since they have no control id to compare.
    if (pBar->m_hWnd != nullptr && static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) == nID) return pBar;
  }
  return nullptr;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  CDockBar* pDockBar = nullptr;
  if (nDockBarID != 0) {
    CControlBar* pFound = GetControlBar(nDockBarID);
    // The id alone does not prove the type; the cast is made only after the class check.
    if (pFound != nullptr && pFound->IsKindOf(RUNTIME_CLASS(CDockBar))) pDockBar = static_cast<CDockBar*>(pFound);
    if (pDockBar == nullptr) return;  // the frame has no dock bar on that side
  }
  // With id 0 pDockBar is still null, which makes the other overload choose the side from the
  // bar's own style.
  DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  if (pBar == nullptr) return;
  if (pDockBar == nullptr) {
    // The dock bar of the side the bar is aligned to.
    for (const auto& dock : kDockBars) {
      if ((dock.dwStyle & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY)) {
        CControlBar* pFound = GetControlBar(dock.nID);
        if (pFound != nullptr && pFound->IsKindOf(RUNTIME_CLASS(CDockBar))) pDockBar = static_cast<CDockBar*>(pFound);
        // Only one side can match, so the search ends even when that side has no dock bar; the bar
        // then stays where it is.
        break;
      }
    }
    if (pDockBar == nullptr) return;
  }
  pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  CDockBar* pOld = pBar->m_pDockBar;
  // The present floating frame is reused only if no other bar shares it and its alignment fits the
  // request. Otherwise moving it would drag other bars along or keep the wrong orientation.
  if (pOld != nullptr && pOld->m_bFloating && pOld->GetDockedCount() == 1 &&
      (dwStyle & pOld->m_dwStyle & CBRS_ALIGN_ANY) != 0) {
    // Already alone in a floating frame of that alignment: the frame moves.
    CFrameWnd* pDockFrame = pBar->GetDockingFrame();
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pDockFrame->RecalcLayout(TRUE);
    pDockFrame->UpdateWindow();
    return;
  }
  CMiniDockFrameWnd* pDockFrame = new CMiniDockFrameWnd;
  if (!pDockFrame->Create(this, dwStyle)) AfxThrowResourceException();  // the frame deleted itself
  pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The bar is docked and laid out before the frame is shown, so that the frame does not first
  // appear empty or at the wrong size.
  pDockFrame->m_wndDockBar.DockControlBar(pBar);
  pDockFrame->RecalcLayout(TRUE);
  // While the main frame is hidden the new frame stays hidden too; OnShowWindow shows it later.
  if ((GetStyle() & WS_VISIBLE) && pBar->IsVisible()) {
    pDockFrame->ShowWindow(SW_SHOWNA);
    pDockFrame->UpdateWindow();
  }
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  CFrameWnd* pParentFrame = pBar->GetDockingFrame();
  // The layout to redo belongs to the frame that holds the bar, which is this one when the bar is
  // not docked anywhere.
  if (pParentFrame == nullptr) pParentFrame = this;
  if (bDelay) {
    pBar->DelayShow(bShow);
    pParentFrame->DelayRecalcLayout();
  } else {
    // Drops a delayed request still waiting, which could otherwise undo this immediate change
    // later.
    pBar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // Hiding a floating bar needs no layout at this point; the remaining bars decide below whether
    // its frame stays.
    if (bShow || !pBar->IsFloating()) pParentFrame->RecalcLayout(FALSE);
  }
  // A floating frame is seen while one of its bars is.
  if (CFrameWnd* pFloating = FloatingFrameOf(pBar)) {
    const int nVisible = pBar->m_pDockBar->GetDockedVisibleCount();
    // Hiding one of two visible bars leaves a count of 1 with bShow FALSE, so neither branch runs
    // and the frame stays. Hiding the second gives 0, and the frame goes too.
    if (nVisible > 0 && bShow) {
      if (GetStyle() & WS_VISIBLE) pFloating->ShowWindow(SW_SHOWNA);
    } else if (nVisible == 0) {
      pFloating->ShowWindow(SW_HIDE);
    }
  }
}

CWnd* CFrameWnd::GetMessageBar() {
  HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
  return hBar ? CWnd::FromHandle(hBar) : nullptr;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString strFull;
  if (strFull.LoadString(nID)) {
    // The prompt is the part before the line break: "Open a file\nOpen" gives "Open a file", while
    // OnToolTipText takes "Open".
    const int nBreak = strFull.Find(L'\n');
    rMessage = nBreak >= 0 ? strFull.Left(nBreak) : strFull;
  } else if (nID == AFX_IDS_IDLEMESSAGE) {
    rMessage = L"Ready";  // the framework's own idle message when the program has none
  } else {
    rMessage.Empty();
  }
}

void CFrameWnd::SetMessageText(LPCWSTR lpszText) {
  // Passing a bare pointer works because SendMessage returns only after the handler has used the
  // text; a posted message could arrive after the string is gone.
  SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

void CFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
  CWnd::OnShowWindow(bShow, nStatus);
  if (nStatus != 0) return;  // the system shows and hides owned windows itself otherwise
  // Floating frames made while this frame was hidden come with it, those of visible bars only.
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    CFrameWnd* pFloating = FloatingFrameOf(pBar);
    if (pFloating == nullptr) continue;
    if (!bShow) {
      // Hiding applies to each floating frame, while showing below is limited to frames with a
      // visible bar, so bars the user has closed do not bring back an empty frame.
      pFloating->ShowWindow(SW_HIDE);
    } else if (pBar->m_pDockBar->GetDockedVisibleCount() > 0) {
      pFloating->ShowWindow(SW_SHOWNA);
    }
  }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  const UINT nIDLast = m_nIDLastMessage;
  if (CWnd* pMessageBar = GetMessageBar()) {
    CString strMessage;
    // Text in lParam wins over an id in wParam; with both zero the status bar is cleared.
    if (lParam != 0) {
      strMessage = reinterpret_cast<LPCWSTR>(lParam);
    } else if (wParam != 0) {
      GetMessageString(static_cast<UINT>(wParam), strMessage);
    }
    pMessageBar->SetWindowText(strMessage);
  }
  // Recorded even when there is no status bar. The previous id is returned, so a sender can
  // restore the earlier message; direct text is recorded as whatever id came with it, 0 from
  // SetMessageText.
  m_nIDLastMessage = static_cast<UINT>(wParam);
  return nIDLast;
}

void CFrameWnd::IdleUpdateFloatingBars(WPARAM wParam) {
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    CFrameWnd* pFloating = FloatingFrameOf(pBar);
    // Docked bars are left out; this loop serves only bars held by a separate floating frame.
    if (pFloating == nullptr || pFloating == this) continue;
    // A pending layout runs first, before the bars inside receive their command updates.
    if (pFloating->m_nIdleFlags & idleLayout) pFloating->RecalcLayout();
    ::SendMessageW(pBar->m_hWnd, WM_IDLEUPDATECMDUI, wParam, 0);
    pBar->SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
  }
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
  UINT_PTR nID = pNMHDR->idFrom;
  // With TTF_IDISHWND the idFrom field carries the tool's window handle, so the command id has to
  // be fetched from that window.
  if (pInfo->uFlags & TTF_IDISHWND) nID = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(nID)));
  // The tooltip is the string's text after its line break (the prompt comes before it).
  CString strTip;
  if (nID != 0) {
    CString strFull;
    if (strFull.LoadString(static_cast<UINT>(nID))) {
      const int nBreak = strFull.Find(L'\n');
      // A string without a line break has only a prompt, so the tip stays empty.
      if (nBreak >= 0) strTip = strFull.Mid(nBreak + 1);
    }
  }
  ::lstrcpynW(pInfo->szText, strTip, static_cast<int>(sizeof(pInfo->szText) / sizeof(pInfo->szText[0])));
  // Points at the buffer inside the structure because strTip is destroyed on return. The copy
  // above cuts longer texts to fit that buffer.
  pInfo->lpszText = pInfo->szText;
  if (pResult != nullptr) *pResult = 0;
  // Above the other popups (floating frames).
  ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
  return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  int nVirtKey = 0;
  switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS: nVirtKey = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: nVirtKey = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: nVirtKey = VK_SCROLL; break;
    // An id this handler does not know is passed on, so another handler can still update it.
    default: pCmdUI->ContinueRouting(); return;
  }
  // The low bit of GetKeyState is the toggle state, so the indicator shows whether the lock is on,
  // not whether the key is held down.
  pCmdUI->Enable((::GetKeyState(nVirtKey) & 1) != 0);
}
