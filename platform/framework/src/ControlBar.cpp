// CControlBar: the bar side of the frame's layout (WM_SIZEPARENT), borders and gripper, idle
// updates, flyby prompts and the way a bar's controls report to its owner.
#include "framework/ControlBar.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/FrameWnd.h"

// Gives a bar its strip along an edge of the parent, draws its borders and gripper, and connects
// it to an owner window. In a layout pass each bar cuts its strip from the shared rectangle in
// WM_SIZEPARENT, leaving the rest to the next bar. Showing and hiding can be put off in
// m_nStateFlags until a layout or an idle update carries them out. OnCreate enters the bar in its
// frame's list and OnDestroy takes it out.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
  ON_MESSAGE(WM_NCCALCSIZE, &CControlBar::OnNcCalcSizeMessage)
  ON_MESSAGE(WM_NCPAINT, &CControlBar::OnNcPaintMessage)
END_MESSAGE_MAP()

namespace {
// The timer that notices the mouse leaving a bar whose prompt the status bar shows.
const UINT_PTR kFlybyTimer = 0xE000;
const UINT kFlybyCheckMs = 200;
// Room taken by the gripper of a docked bar (before its first item).
const int kGripperRoom = 8;
}  // namespace

CControlBar::CControlBar()
    : m_cxLeftBorder(0),
      m_cxRightBorder(0),
      m_cyTopBorder(0),
      m_cyBottomBorder(0),
      m_bAutoDelete(FALSE),
      m_dwStyle(0),
      m_dwDockStyle(0),
      m_pDockSite(nullptr),
      m_pDockBar(nullptr),
      m_nStateFlags(0),
      m_hWndOwner(nullptr),
      m_nFlybyID(-1) {}

CControlBar::~CControlBar() {
  // A bar ended with its object (not its window) still leaves its frame's lists.
  if (m_hWnd != nullptr && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

// Keeps the CBRS_ bits in the bar and returns the others, which are left for use as the window
// style.
DWORD CControlBar::TakeBarStyle(DWORD dwStyle) {
  m_dwStyle = dwStyle & CBRS_ALL;
  return dwStyle & ~static_cast<DWORD>(CBRS_ALL);
}

void CControlBar::SetBarStyle(DWORD dwStyle) {
  const DWORD dwOld = m_dwStyle;
  m_dwStyle = dwStyle & CBRS_ALL;
  // Borders and gripper depend on the style, so SWP_FRAMECHANGED makes the system ask for the
  // client area again through WM_NCCALCSIZE.
  if (m_hWnd != nullptr && dwOld != m_dwStyle) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

CFrameWnd* CControlBar::GetDockingFrame() const {
  // The frame around the current dock bar comes first; m_pDockSite, which OnCreate sets, is the
  // fallback.
  if (m_pDockBar != nullptr) {
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_pDockBar->m_hWnd));
    if (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(pParent);
  }
  return m_pDockSite;
}

BOOL CControlBar::IsFloating() const { return m_pDockBar != nullptr && m_pDockBar->m_bFloating; }

BOOL CControlBar::IsVisible() const {
  // A pending show or hide outranks the window's real style, so callers see the state that was
  // asked for before it is applied.
  if (m_nStateFlags & delayHide) return FALSE;
  return (m_nStateFlags & delayShow) != 0 || (GetStyle() & WS_VISIBLE) != 0;
}

CWnd* CControlBar::GetOwner() const {
  // The owner is kept as a handle and may have been destroyed meanwhile; the parent then stands in
  // for it.
  if (m_hWndOwner != nullptr && ::IsWindow(m_hWndOwner)) return CWnd::FromHandle(m_hWndOwner);
  return GetParent();
}

CRect CControlBar::NonClientEdges() const {
  // The four members hold thicknesses, not corners, so Width() and Height() mean nothing here.
  // With a left border of 2, a horizontal docked bar with a gripper gets left = 2 + 8 = 10.
  CRect edges(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
  if ((m_dwStyle & CBRS_GRIPPER) && !(m_dwStyle & CBRS_FLOATING)) {
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
      edges.left += kGripperRoom;
    } else if (m_dwStyle & CBRS_ORIENT_VERT) {
      edges.top += kGripperRoom;
    }
  }
  return edges;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // 32767 stands for "as long as there is room"; OnSizeParent cuts it down. The other direction
  // counts only the edges, with no room for contents.
  CSize size((bStretch && bHorz) ? 32767 : 0, (bStretch && !bHorz) ? 32767 : 0);
  const CRect edges = NonClientEdges();
  if (size.cx == 0) size.cx = edges.left + edges.right;
  if (size.cy == 0) size.cy = edges.top + edges.bottom;
  return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode) {
  return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CControlBar::DelayShow(BOOL bShow) {
  // Dropping both flags first lets a later request cancel an earlier one: show and then hide on a
  // hidden window leaves nothing pending.
  m_nStateFlags &= ~(delayHide | delayShow);
  const BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
  if (bShow && !bVisible) m_nStateFlags |= delayShow;
  if (!bShow && bVisible) m_nStateFlags |= delayHide;
}

INT_PTR CControlBar::OnToolHitTest(CPoint point) const {
  // The child control under the point, by its id.
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (hChild == nullptr || hChild == m_hWnd) return -1;
  const int nID = ::GetDlgCtrlID(hChild);
  return nID > 0 ? nID : -1;
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE && (m_dwStyle & CBRS_FLYBY) && m_hWnd != nullptr) {
    // The message may be for a child control, whose lParam is relative to that child; pt is in
    // screen coordinates and converts to the bar's own.
    CPoint point(pMsg->pt);
    ::ScreenToClient(m_hWnd, &point);
    INT_PTR nHit = OnToolHitTest(point);
    if (nHit == 0) nHit = -1;  // separators have no prompt
    // The owner hears only of changes, not of every mouse move over the same item.
    if (nHit != m_nFlybyID) {
      m_nFlybyID = nHit;
      if (CWnd* pOwner = GetOwner()) {
        pOwner->SendMessage(WM_SETMESSAGESTRING, nHit >= 0 ? static_cast<WPARAM>(nHit) : AFX_IDS_IDLEMESSAGE);
      }
      if (nHit >= 0) {
        // Once the mouse is outside, the bar may get no further move messages, so a timer has to
        // notice that it left.
        SetTimer(kFlybyTimer, kFlybyCheckMs);
      } else {
        KillTimer(kFlybyTimer);
      }
    }
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void CControlBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kFlybyTimer) {
    Default();
    return;
  }
  // The prompt goes back to the idle message once the mouse has left the bar.
  POINT point;
  ::GetCursorPos(&point);
  HWND hUnder = ::WindowFromPoint(point);
  // Still over the bar or one of its children: the timer keeps running and the prompt stays.
  if (hUnder == m_hWnd || ::IsChild(m_hWnd, hUnder)) return;
  KillTimer(kFlybyTimer);
  m_nFlybyID = -1;
  if (CWnd* pOwner = GetOwner()) pOwner->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
      // What the bar's own table does not take goes to the owner.
      LRESULT lResult = 0;
      if (OnWndMsg(message, wParam, lParam, &lResult)) return lResult;
      CWnd* pOwner = GetOwner();
      // Sending to an owner that is the bar itself would come straight back here without end.
      if (pOwner == nullptr || pOwner->m_hWnd == m_hWnd) return CWnd::WindowProc(message, wParam, lParam);
      lResult = pOwner->SendMessage(message, wParam, lParam);
      if (message == WM_NOTIFY && lParam != 0) {
        // A tooltip text the owner did not give: the bar's own handling may.
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (pNMHDR->code == TTN_NEEDTEXTW) {
          NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
          // The text counts as missing only if both the pointer and the szText buffer offer
          // nothing, since an owner may fill in either one.
          const bool bEmpty = (pInfo->lpszText == nullptr || pInfo->lpszText == LPSTR_TEXTCALLBACKW ||
                               *pInfo->lpszText == 0) &&
                              pInfo->szText[0] == 0;
          if (bEmpty) lResult = DefWindowProc(message, wParam, lParam);
        }
      }
      return lResult;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CControlBar::PostNcDestroy() {
  // Nothing may touch the object after this, and a bar with m_bAutoDelete set must have been
  // allocated with new.
  if (m_bAutoDelete) delete this;
}

int CControlBar::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // A bar made in a frame belongs to it, and the frame is its owner.
  CWnd* pParent = CWnd::FromHandlePermanent(lpCreateStruct->hwndParent);
  if (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    m_pDockSite = static_cast<CFrameWnd*>(pParent);
    m_pDockSite->m_listControlBars.AddTail(this);
  }
  // An owner set before the window was created is kept.
  if (m_hWndOwner == nullptr) m_hWndOwner = lpCreateStruct->hwndParent;
  return 0;
}

void CControlBar::OnDestroy() {
  KillTimer(kFlybyTimer);
  if (m_pDockBar != nullptr) {
    CDockBar* pDockBar = m_pDockBar;
    // Cleared before the call, so whatever RemoveControlBar sets off finds the bar already
    // undocked.
    m_pDockBar = nullptr;
    pDockBar->RemoveControlBar(this);
  }
  if (m_pDockSite != nullptr) {
    POSITION pos = m_pDockSite->m_listControlBars.Find(this);
    if (pos != nullptr) m_pDockSite->m_listControlBars.RemoveAt(pos);
  }
  Default();
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
  DWORD dwStyle = GetStyle();
  if (m_nStateFlags & (delayHide | delayShow)) {
    const BOOL bShow = (m_nStateFlags & delayShow) != 0;
    // A query has no hDWP: it gets the style the bar is going to have, while the flags stay
    // pending for the real layout.
    if (lpLayout->hDWP != nullptr) {
      m_nStateFlags &= ~(delayHide | delayShow);
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                         (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    dwStyle = bShow ? (dwStyle | WS_VISIBLE) : (dwStyle & ~static_cast<DWORD>(WS_VISIBLE));
  }
  return dwStyle;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  AFX_SIZEPARENTPARAMS* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  const DWORD dwStyle = RecalcDelayShow(lpLayout);
  // A hidden bar, or one aligned to no edge, takes no room.
  if (!(dwStyle & WS_VISIBLE) || (m_dwStyle & CBRS_ALIGN_ANY) == 0) return 0;
  CRect rect(lpLayout->rect);
  const CSize sizeAvail = rect.Size();
  DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    dwMode |= LM_HORZ | LM_HORZDOCK;
  } else {
    dwMode |= LM_VERTDOCK;
  }
  CSize size = CalcDynamicLayout(-1, dwMode);
  // In a room 800 wide, a stretched bar's 32767 becomes 800; the lower limit keeps a used-up room
  // from giving a negative size.
  size.cx = std::max(0L, std::min(size.cx, sizeAvail.cx));
  size.cy = std::max(0L, std::min(size.cy, sizeAvail.cy));
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    // Sizes add up across the edge, but only the largest counts along it: horizontal bars 30 and
    // 25 high total 55.
    lpLayout->sizeTotal.cy += size.cy;
    lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
    // With room from 0 to 600 and a height of 30, a top bar takes 0 to 30 and leaves 30 to 600; a
    // bottom bar takes 570 to 600 and leaves 0 to 570.
    if (m_dwStyle & CBRS_ALIGN_TOP) {
      lpLayout->rect.top += size.cy;
    } else {
      rect.top = rect.bottom - size.cy;
      lpLayout->rect.bottom -= size.cy;
    }
  } else {
    lpLayout->sizeTotal.cx += size.cx;
    lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
    if (m_dwStyle & CBRS_ALIGN_LEFT) {
      lpLayout->rect.left += size.cx;
    } else {
      rect.left = rect.right - size.cx;
      lpLayout->rect.right -= size.cx;
    }
  }
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  // Only a layout moves the bar; a query only counts the room.
  if (lpLayout->hDWP != nullptr) AfxRepositionWindow(lpLayout, m_hWnd, &rect);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // A delayed show or hide happens now.
  if (m_nStateFlags & (delayHide | delayShow)) {
    const BOOL bShow = (m_nStateFlags & delayShow) != 0;
    // The flags are dropped before the window changes, so messages sent during SetWindowPos see no
    // pending request.
    m_nStateFlags &= ~(delayHide | delayShow);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  // Only a bar that can be seen is brought up to date.
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  if (m_pDockBar != nullptr && !(m_pDockBar->GetStyle() & WS_VISIBLE)) return 0;
  CWnd* pOwner = GetOwner();
  // Updates need a frame as target: the owner if it is one, else the frame the bar is docked in.
  CFrameWnd* pTarget = (pOwner != nullptr && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                           ? static_cast<CFrameWnd*>(pOwner)
                           : m_pDockSite;
  if (pTarget != nullptr) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
  return 0;
}

LRESULT CControlBar::OnNcCalcSizeMessage(WPARAM wParam, LPARAM lParam) {
  // The default handling comes first, as it turns the window rectangle into the standard client
  // area from which the edges are then cut.
  const LRESULT lResult = Default();
  // When wParam is set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the one to
  // adjust; otherwise it points to a single RECT.
  RECT* pRect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  const CRect edges = NonClientEdges();
  pRect->left += edges.left;
  pRect->top += edges.top;
  pRect->right -= edges.right;
  pRect->bottom -= edges.bottom;
  // A window smaller than its edges gets an empty client area, not an inverted one.
  if (pRect->right < pRect->left) pRect->right = pRect->left;
  if (pRect->bottom < pRect->top) pRect->bottom = pRect->top;
  return lResult;
}

LRESULT CControlBar::OnNcPaintMessage(WPARAM, LPARAM) {
  const CRect edges = NonClientEdges();
  if (edges.left == 0 && edges.top == 0 && edges.right == 0 && edges.bottom == 0) return Default();
  CRect rectWindow;
  ::GetWindowRect(m_hWnd, &rectWindow);
  // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
  // to 0, 0.
  rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
  // Uses the same edges as OnNcCalcSizeMessage; if the two differed, the fill would overlap the
  // controls or leave strips unpainted.
  CRect rectClient(rectWindow.left + edges.left, rectWindow.top + edges.top, rectWindow.right - edges.right,
                   rectWindow.bottom - edges.bottom);
  HDC hDC = ::GetWindowDC(m_hWnd);
  if (hDC == nullptr) return 0;
  ::ExcludeClipRect(hDC, rectClient.left, rectClient.top, rectClient.right, rectClient.bottom);
  ::FillRect(hDC, &rectWindow, ::GetSysColorBrush(COLOR_BTNFACE));
  if ((m_dwStyle & CBRS_GRIPPER) && !(m_dwStyle & CBRS_FLOATING)) {
    // A raised line across the bar before its first item.
    CRect rectGripper;
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
      // The line is 3 wide and starts 2 inside the border: with no border it covers 2 to 5 of the
      // 8 that NonClientEdges reserves.
      rectGripper.SetRect(m_cxLeftBorder + 2, m_cyTopBorder + 2, m_cxLeftBorder + 5, rectWindow.bottom - m_cyBottomBorder - 2);
    } else {
      rectGripper.SetRect(m_cxLeftBorder + 2, m_cyTopBorder + 2, rectWindow.right - m_cxRightBorder - 2, m_cyTopBorder + 5);
    }
    ::DrawEdge(hDC, &rectGripper, BDR_RAISEDINNER, BF_RECT);
  }
  ::ReleaseDC(m_hWnd, hDC);
  return 0;
}
