// CMDIFrameWnd and CMDIChildWnd: the MDI client, child frames made through it, the active
// child's menu and title, and the command route through the active child.
#include "framework/MDIWnd.h"

#include <vector>

#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/ModuleState.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "WndCreateHook.h"

// Runs a multiple-document window: the main frame holds an MDICLIENT window, child frames are made
// by messages to that client, and the active child is asked of the client each time instead of
// being remembered. Commands and keystrokes arrive at the main frame and are offered to the active
// child first, while the child supplies the menu and title the frame shows. The client must exist
// before a child can be created. A child's creation context reaches its OnCreate through a
// thread-local pointer set around the creation message.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CMDIFrameWnd::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SETFOCUS()
  ON_WM_MOUSEACTIVATE()
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

namespace {

// The ids the MDI client gives the child windows it lists in a window menu.
constexpr UINT kFirstMdiChildId = 0xFF00;
// The class library's Window menu commands (New Window, Cascade, Tile, Arrange).
constexpr UINT kFirstWindowCommand = 0xE130;
// The range includes both ends; GetWindowMenuPopup takes one id within it as the sign of a Window
// menu.
constexpr UINT kLastWindowCommand = 0xE13F;

// The context of the child frame being made through the MDI client on this thread: the
// client's creation message does not carry it to the child's WM_CREATE in the same form on
// every system.
thread_local CCreateContext* t_pChildContext = nullptr;

}  // namespace

// CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr) {}

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  if (cs.lpszClass == nullptr) {
    // Used just when the caller chose no class. A background given as a system colour is its index
    // plus one, so that index 0 does not look like a null brush.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
  }
  return TRUE;
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext*) {
  HMENU hMenu = ::GetMenu(m_hWnd);
  // The Window popup is looked up before the client is made because the client takes the menu for
  // its child list in its creation data.
  HMENU hWindowMenu = hMenu ? GetWindowMenuPopup(hMenu) : nullptr;
  return CreateClient(lpcs, hWindowMenu ? CMenu::FromHandle(hWindowMenu) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTW, CMenu* pWindowMenu) {
  CLIENTCREATESTRUCT ccs = {};
  ccs.hWindowMenu = pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr;
  // The client numbers its children upward from this id. OnCommand relies on the leading hex digit
  // F to tell them from the frame's commands.
  ccs.idFirstChild = kFirstMdiChildId;
  // MDIS_ALLCHILDSTYLES lets a child have the window styles it asks for; without it the client
  // restricts them.
  const DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
  // Created with no size; layout gives the client its place later. CreateClient must succeed
  // before RecalcLayout does anything.
  m_hWndMDIClient = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr, dwStyle, 0, 0, 0, 0, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                      AfxGetInstanceHandle(), &ccs);
  if (m_hWndMDIClient == nullptr) return FALSE;
  ::BringWindowToTop(m_hWndMDIClient);
  return TRUE;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (hMenuBar == nullptr) return nullptr;
  // From the right: the popup whose items include a Window command.
  for (int iItem = ::GetMenuItemCount(hMenuBar) - 1; iItem >= 0; --iItem) {
    HMENU hPopup = ::GetSubMenu(hMenuBar, iItem);
    // Plain commands and separators on the bar have no popup.
    if (hPopup == nullptr) continue;
    for (int iPopup = ::GetMenuItemCount(hPopup) - 1; iPopup >= 0; --iPopup) {
      // An item that opens a further popup yields UINT -1 here, which falls outside the range, so
      // nested menus are not searched.
      const UINT nID = ::GetMenuItemID(hPopup, iPopup);
      if (nID >= kFirstWindowCommand && nID <= kLastWindowCommand) return hPopup;
    }
  }
  // With no popup found, callers pass null on and the client has no menu in which to list the
  // children.
  return nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (pWndActivate != nullptr) ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->GetSafeHwnd()), 0);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  // Set before the early returns, so a caller reads FALSE when there is no active child.
  if (pbMaximized != nullptr) *pbMaximized = FALSE;
  if (m_hWndMDIClient == nullptr) return nullptr;
  BOOL bMaximized = FALSE;
  HWND hWnd = reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized)));
  // The permanent lookup makes no temporary wrapper, so a window without an attached object, or
  // one of another class, counts as no active child. This is what makes the cast below valid.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) return nullptr;
  if (pbMaximized != nullptr) *pbMaximized = bMaximized;
  return static_cast<CMDIChildWnd*>(pWnd);
}

void CMDIFrameWnd::MDINext() const { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0); }

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
  // The message swaps both menus at once and returns the frame menu that was in place. It does not
  // redraw the bar: the caller does that with DrawMenuBar.
  HMENU hOld = reinterpret_cast<HMENU>(::SendMessageW(m_hWndMDIClient, WM_MDISETMENU,
                                                      reinterpret_cast<WPARAM>(pFrameMenu ? pFrameMenu->GetSafeHmenu() : nullptr),
                                                      reinterpret_cast<LPARAM>(pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr)));
  return CMenu::FromHandle(hOld);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* pActiveChild = MDIGetActive();
  // Without an active child the frame answers for itself, so the result is not null.
  return pActiveChild ? static_cast<CFrameWnd*>(pActiveChild) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  // A document of the frame itself takes precedence over the active child's.
  if (CDocument* pDocument = CFrameWnd::GetActiveDocument()) return pDocument;
  CMDIChildWnd* pActiveChild = MDIGetActive();
  return pActiveChild ? pActiveChild->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // CMDIChildWnd::DestroyWindow clears this style bit for a while to silence title changes.
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CMDIChildWnd* pActiveChild = MDIGetActive();
  // A maximised child's title is shown by the system itself ("[...]").
  const bool bShowChild = pActiveChild != nullptr && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0;
  // Stays null for a maximised child, so its document's name does not appear in the caption twice.
  CDocument* pDocument = bShowChild ? pActiveChild->GetActiveDocument() : nullptr;
  if (bAddToTitle && bShowChild && pDocument != nullptr) {
    UpdateFrameTitleForDocument(pDocument->GetTitle());
  } else if (bShowChild && !pActiveChild->GetTitle().IsEmpty()) {
    // Reached when the child has no document or bAddToTitle is FALSE; the child's own title is
    // used instead.
    UpdateFrameTitleForDocument(pActiveChild->GetTitle());
  } else {
    UpdateFrameTitleForDocument(nullptr);
  }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIChildWnd* pActiveWnd = MDIGetActive();
  if (pActiveWnd != nullptr) {
    // Passing TRUE makes the child install a menu: hMenuAlt if given, else its shared one. If it
    // has neither, it just refreshes the Window list.
    pActiveWnd->OnUpdateFrameMenu(TRUE, pActiveWnd, hMenuAlt);
  } else {
    if (hMenuAlt == nullptr) hMenuAlt = m_hMenuDefault;
    ::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                   reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenuAlt)));
  }
  // Changing the menu through the client leaves the old bar on screen until it is redrawn.
  DrawMenuBar();
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) {
  // Before the client exists (early in WM_CREATE) there is nothing to place.
  if (m_hWndMDIClient == nullptr) return;
  CFrameWnd::RecalcLayout(bNotify);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child (its view, document, template and the child frame) first.
  CMDIChildWnd* pActiveChild = MDIGetActive();
  // TRUE from the child ends the search, so a handler there hides one for the same command in the
  // frame.
  if (pActiveChild != nullptr && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The normal routing comes first, so a handler can still claim an id that the client would
  // otherwise get.
  if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  // The child windows listed in a window menu are the MDI client's own commands.
  if (lParam == 0 && (LOWORD(wParam) & 0xF000) == 0xF000) {
    // With lParam 0 the command comes from a menu or accelerator, not a control. The third listed
    // child has id 0xFF02, and 0xFF02 & 0xF000 is 0xF000, so it goes to the client; 0xE130 gives
    // 0xE000 and does not.
    DefWindowProc(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  // The active child's template accelerators, then the frame's, then the MDI keys (Ctrl+F4 ...).
  CMDIChildWnd* pActiveChild = MDIGetActive();
  // The child's table is translated with the main frame as target, so the resulting command enters
  // at the frame's OnCommand and travels back to the child through OnCmdMsg.
  if (pActiveChild != nullptr && pActiveChild->m_hAccelTable != nullptr &&
      ::TranslateAcceleratorW(m_hWnd, pActiveChild->m_hAccelTable, pMsg)) {
    return TRUE;
  }
  if (m_hAccelTable != nullptr && ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
  // The MDI keys come last, so a table that defines one of them wins. They act on the key going
  // down.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && m_hWndMDIClient != nullptr &&
      ::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) {
    return TRUE;
  }
  return FALSE;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // DefFrameProc needs the client's handle to pass on menu, focus and child activation work; the
  // plain default procedure would leave the client out of it.
  return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnDestroy() {
  // The frame's own menu comes back (a template's shared menu is the template's to destroy).
  if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault && m_hWndMDIClient != nullptr) {
    ::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(m_hMenuDefault), 0);
  }
  // A window destroys the menu still assigned to it. The swap therefore has to come before this
  // call, while the client can still carry it out.
  CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::OnSize(UINT nType, int, int) {
  // Not the default: it would give the whole client area to the MDI client, bars or not.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
  if (m_nIdleFlags & idleMenu) {
    // Several requests since the last idle time lead to one redraw.
    m_nIdleFlags &= ~idleMenu;
    DrawMenuBar();
  }
  return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

// CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(nullptr) {}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  if (cs.lpszClass == nullptr) {
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  // Forced on whatever the caller asked for, because the frame lives inside the client.
  cs.style |= WS_CHILD;
  return TRUE;
}

BOOL CMDIChildWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  // Without a given parent the application's main window is used, provided it is an MDI frame.
  if (pParentWnd == nullptr) {
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != nullptr && pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
      pParentWnd = static_cast<CMDIFrameWnd*>(pMainWnd);
    }
  }
  if (pParentWnd == nullptr || pParentWnd->m_hWndMDIClient == nullptr) {
    // A frame that never gets a window receives no final destroy message, so the cleanup that
    // message leads to is started by hand.
    PostNcDestroy();
    return FALSE;
  }
  m_strTitle = lpszWindowName;
  CREATESTRUCTW cs = {};
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = rect.left;
  cs.y = rect.top;
  // CW_USEDEFAULT on the left edge means that the size is left to the system too. Subtracting the
  // edges would turn that marker into an ordinary number.
  const bool bDefault = rect.left == CW_USEDEFAULT;
  cs.cx = bDefault ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = bDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.hwndParent = pParentWnd->m_hWndMDIClient;
  cs.hInstance = AfxGetInstanceHandle();
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  MDICREATESTRUCTW mcs = {};
  // Copied from cs only now, so that changes made by PreCreateWindow take effect.
  mcs.szClass = cs.lpszClass;
  mcs.szTitle = cs.lpszName;
  mcs.hOwner = cs.hInstance;
  mcs.x = cs.x;
  mcs.y = cs.y;
  mcs.cx = cs.cx;
  mcs.cy = cs.cy;
  // Made hidden and shown below, so that it is shown maximised when the active child is.
  mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
  mcs.lParam = reinterpret_cast<LPARAM>(pContext);
  // Saved and restored because creating one child may lead to creating another on the same thread,
  // and the outer context must survive that.
  CCreateContext* pPrevious = t_pChildContext;
  t_pChildContext = pContext;
  // The hook ties this object to the window about to be made. Keep it directly before the creation
  // message and its removal directly after, or another window could be caught.
  AfxHookWindowCreate(this);
  // The message returns after the child's WM_CREATE has been handled, so OnCreate runs while
  // t_pChildContext still holds this context.
  HWND hWnd = reinterpret_cast<HWND>(::SendMessageW(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  if (!AfxUnhookWindowCreate()) PostNcDestroy();  // nothing was attached: the window never came to be
  t_pChildContext = pPrevious;
  if (hWnd == nullptr) return FALSE;
  // Tests the caller's style, since the visible and maximised bits were removed from the one sent.
  // A child without WS_VISIBLE stays hidden and is not activated here.
  if (dwStyle & WS_VISIBLE) {
    ::BringWindowToTop(hWnd);
    // Minimised wins when both bits are set.
    if (dwStyle & WS_MINIMIZE) {
      ::ShowWindow(hWnd, SW_SHOWMINIMIZED);
    } else if (dwStyle & WS_MAXIMIZE) {
      ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
    } else {
      ::ShowWindow(hWnd, SW_SHOWNORMAL);
    }
    // Activated once it is visible; the refresh that follows brings the Window menu's child list
    // up to date.
    pParentWnd->MDIActivate(this);
    ::SendMessageW(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  HINSTANCE hInst = AfxGetResourceHandle();
  CString strFull, strTitle;
  if (strFull.LoadString(nIDResource)) {
    // The text before the first line break is the title: "Report\nSheet" gives "Report". A string
    // without a break is used whole, and a missing one leaves the title empty.
    const int nEnd = strFull.Find(L'\n');
    strTitle = nEnd < 0 ? strFull : strFull.Left(nEnd);
  }
  // Stays null when the resource has no icon, and PreCreateWindow then registers the default
  // class.
  LPCWSTR lpszClass = nullptr;
  if (HICON hIcon = ::LoadIconW(hInst, MAKEINTRESOURCEW(nIDResource))) {
    lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
  }
  // The template's menu and accelerators serve all its frames; the template keeps them.
  if (pContext != nullptr && pContext->m_pNewDocTemplate != nullptr &&
      pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
    CMultiDocTemplate* pTemplate = static_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate);
    // Borrowed, not copied: the child must not destroy this menu.
    m_hMenuShared = pTemplate->m_hMenuShared;
    // A copy of the accelerator table: the frame destroys its own.
    if (pTemplate->m_hAccelTable != nullptr) {
      // With a null buffer the call returns the number of entries, which sizes the buffer for the
      // second call.
      const int nEntries = ::CopyAcceleratorTableW(pTemplate->m_hAccelTable, nullptr, 0);
      if (nEntries > 0) {
        std::vector<ACCEL> entries(static_cast<size_t>(nEntries));
        ::CopyAcceleratorTableW(pTemplate->m_hAccelTable, entries.data(), nEntries);
        m_hAccelTable = ::CreateAcceleratorTableW(entries.data(), nEntries);
      }
    }
  }
  CMDIFrameWnd* pFrame = nullptr;
  if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
    pFrame = static_cast<CMDIFrameWnd*>(pParentWnd);
  }
  // A parent that is not an MDI frame arrives as null, and Create then looks at the main window.
  return Create(lpszClass, strTitle, dwDefaultStyle | WS_CHILD, rectDefault, pFrame, pContext);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  // Takes the context from the thread-local pointer instead of the creation structure. It is null
  // unless Create set one.
  return OnCreateHelper(lpCreateStruct, t_pChildContext);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // The main frame's caption is left alone while the child goes, then shown once.
  CMDIFrameWnd* pFrame = GetMDIFrame();
  // Kept as a window handle because this object may be gone after MDIDestroy. From there on, use
  // only local variables, not members.
  HWND hWndFrame = pFrame ? pFrame->GetSafeHwnd() : nullptr;
  LONG_PTR dwStyle = 0;
  if (hWndFrame != nullptr) {
    dwStyle = ::GetWindowLongPtrW(hWndFrame, GWL_STYLE);
    ::SetWindowLongPtrW(hWndFrame, GWL_STYLE, dwStyle & ~static_cast<LONG_PTR>(FWS_ADDTOTITLE));
  }
  MDIDestroy();
  // Destroying the child may have brought the frame down as well, so the handle is checked before
  // the style is put back.
  if (hWndFrame != nullptr && ::IsWindow(hWndFrame)) {
    ::SetWindowLongPtrW(hWndFrame, GWL_STYLE, dwStyle);
    // Looked up again instead of reusing pFrame, which could be stale by now.
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWndFrame)) {
      if (pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) static_cast<CMDIFrameWnd*>(pWnd)->OnUpdateFrameTitle(TRUE);
    }
  }
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  if (m_hWnd == nullptr) return nullptr;
  // The child's parent is the client, and the client's parent is the main frame, hence two steps.
  HWND hClient = ::GetParent(m_hWnd);
  CWnd* pWnd = hClient ? CWnd::FromHandlePermanent(::GetParent(hClient)) : nullptr;
  if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return nullptr;
  return static_cast<CMDIFrameWnd*>(pWnd);
}

// Asks the client to destroy the child, so that it can activate another one and update its list.
// Destroying the window directly is left for a child without a parent.
void CMDIChildWnd::MDIDestroy() {
  HWND hClient = ::GetParent(m_hWnd);
  if (hClient != nullptr) {
    ::SendMessageW(hClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
  } else {
    CFrameWnd::DestroyWindow();
  }
}

// Goes through the client, which deactivates the previous child; that child and this one both get
// WM_MDIACTIVATE.
void CMDIChildWnd::MDIActivate() {
  ::SendMessageW(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
  ::SendMessageW(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() {
  ::SendMessageW(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  // Outside an MDI frame this acts as an ordinary frame window.
  if (pFrame == nullptr) {
    CFrameWnd::ActivateFrame(nCmdShow);
    return;
  }
  // -1 leaves the choice to this method. If neither case below applies, it is passed on to the
  // base class unchanged.
  if (nCmdShow == -1) {
    // A new child follows the state of the one active before it.
    BOOL bMaximized = FALSE;
    // Must be asked before this child is shown, while the earlier child is still the active one.
    CMDIChildWnd* pActive = pFrame->MDIGetActive(&bMaximized);
    const DWORD dwStyle = GetStyle();
    if ((pActive != nullptr && pActive != this && bMaximized) || (dwStyle & WS_MAXIMIZE)) {
      nCmdShow = SW_SHOWMAXIMIZED;
    } else if (dwStyle & WS_MINIMIZE) {
      nCmdShow = SW_SHOWMINIMIZED;
    }
  }
  CFrameWnd::ActivateFrame(nCmdShow);
  // Showing the window may already have activated it, so the message is sent only if needed.
  if (pFrame->MDIGetActive() != this) pFrame->MDIActivate(this);
  ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // The main frame is updated first, whether or not this child shows document names in its own
  // caption.
  if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->OnUpdateFrameTitle(bAddToTitle);
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pDocument != nullptr) {
    CString strText = pDocument->GetTitle();
    // A positive number marks one of several windows: "Report" in window 2 becomes "Report:2".
    // Zero or less adds nothing.
    if (m_nWindow > 0) {
      CString strNumber;
      strNumber.Format(L":%d", m_nWindow);
      strText += strNumber;
    }
    CString strOld;
    GetWindowText(strOld);
    // Setting the same text again would repaint the caption for nothing.
    if (strOld != strText) SetWindowText(strText);
  }
}

// Installs a menu on activation and restores the frame's when no other child takes over. When one
// child replaces another, the one leaving only refreshes the Window list, because the one arriving
// sets its own menu; the default menu does not flash up in between.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame == nullptr) return;
  // The explicit menu wins over the template's shared one. With neither, activation falls through
  // to the plain refresh.
  if (hMenuAlt == nullptr) hMenuAlt = m_hMenuShared;
  if (hMenuAlt != nullptr && bActivate) {
    ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                   reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenuAlt)));
  } else if (!bActivate && pActivateWnd == nullptr) {
    // The last child goes: the frame's own menu comes back.
    HMENU hMenuDefault = pFrame->GetDefaultMenu();
    ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuDefault),
                   reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenuDefault)));
  } else {
    ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
}

// Handles both halves of a switch: the child losing activation gets FALSE, the one gaining it gets
// TRUE. The view is told first when leaving, but only after the title update when arriving.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  CView* pActiveView = GetActiveView();
  if (!bActivate && pActiveView != nullptr) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
  // The titles (the frame's shows no document once the last child goes).
  OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr);
  CMDIFrameWnd* pFrame = GetMDIFrame();
  // When the main frame is not the active window, the child becomes current without its view being
  // told that it is active.
  if (bActivate && pActiveView != nullptr && pFrame != nullptr && ::GetActiveWindow() == pFrame->GetSafeHwnd()) {
    pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
  }
  // The null menu makes the child fall back to its shared one. Redrawing the bar comes after the
  // change.
  OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
  if (pFrame != nullptr) pFrame->DrawMenuBar();
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  const int nResult = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // A result that refuses activation is respected, so such a click does not switch children.
  if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
  // A click anywhere in a child that is not the active one activates it.
  CMDIFrameWnd* pFrame = GetMDIFrame();
  // Skipped for the child already active, which spares it a needless activation message.
  if (pFrame != nullptr && pFrame->MDIGetActive() != this) MDIActivate();
  return nResult;
}

void CMDIChildWnd::OnSetFocus(CWnd* pOldWnd) {
  // The MDI client activates a child that gets the focus; the focus then goes to its view.
  Default();
  // The default handling may already have moved the focus, so it is passed to the view only if it
  // still rests on this frame.
  if (m_pViewActive != nullptr && m_pViewActive->GetSafeHwnd() != nullptr && ::GetFocus() == m_hWnd) {
    m_pViewActive->SetFocus();
  }
  (void)pOldWnd;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*) {
  // A child's accelerators work in its main frame (the frame translates them).
  return FALSE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The client depends on DefMDIChildProc for activation, maximising and menu keys in its
  // children. Sending those messages to the plain default procedure would break them.
  return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}
