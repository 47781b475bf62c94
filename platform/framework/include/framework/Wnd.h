#pragma once
// CWnd: a window object attached to its HWND through the framework's one handle map. Every
// window the framework creates or subclasses has one window procedure (AfxWndProc), which
// hands each message to the object's WindowProc: commands (WM_COMMAND) go through OnCommand
// and OnCmdMsg (the routing hook that frames, views and documents override), WM_NOTIFY
// through OnNotify, every other message to the first entry for it in the message tables,
// most derived class first; unhandled messages go to the window's previous procedure.
// Message boxes go through the person seam (framework/Person.h).

#include "framework/CmdTarget.h"
#include "framework/CmdUI.h"
#include "framework/Dc.h"
#include "framework/Menu.h"
#include "framework/String.h"

// <windowsx.h> (which some system headers bring in) names macros after CWnd members.
#ifdef SubclassWindow
#undef SubclassWindow
#endif

class CFrameWnd;
class CScrollBar;
struct CCreateContext;

class FRAMEWORK_API CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
public:
  CWnd();
  ~CWnd() override;  // destroys a window it still holds

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object attached to hWnd, or a temporary wrapper (not owning the window) when none is.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  static void DeleteTempMap();
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Attaches and routes the window's messages through this object; the window's previous
  // procedure handles what the tables do not.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // Creation. lpszClassName NULL: the framework's default window class.
  virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // pContext: the document and view a frame or view is made for (lpCreateParams of WM_CREATE).
  virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
  virtual BOOL DestroyWindow();
  // Called after the window's last message (WM_NCDESTROY), when it is detached; windows that
  // delete themselves do it here.
  virtual void PostNcDestroy();
  // Hook for the message loop (accelerators, dialog keys); FALSE: dispatch as usual.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  // Dispatch.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being dispatched.
  LRESULT Default();
  // The message being dispatched on this thread.
  static const MSG* GetCurrentMessage();

  // Window state.
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID)); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr)); }
  CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
  CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
  BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
  void SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
  int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount); }
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
  void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
  }
  void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
  void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
  void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
  void ScreenToClient(LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
  }
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
  }
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
  }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  // The nearest frame among the parents (NULL when none), and the outermost one.
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  // WM_DROPFILES from the shell's drag and drop.
  void DragAcceptFiles(BOOL bAccept = TRUE);
  // Control bars (children with ids nIDFirst..nIDLast) take their room from the client area
  // (WM_SIZEPARENT); the child nIDLeftOver fills what is left (reposDefault) or lpRectParam
  // gets that rectangle (reposQuery).
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2, reposNoPosLeftOver = 0x8000 };
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                      LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

  // Messages and timers.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
  }
  // Sends the message to every child (bDeep: and their children), permanent objects only
  // when bOnlyPerm (through their WindowProc directly).
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
  }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

  // Drawing and menus.
  CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  int ReleaseDC(CDC* pDC);
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

  // Dialog controls of this window by id.
  void SetDlgItemText(int nID, LPCWSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
  void GetDlgItemText(int nID, CString& rString) const;
  void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
  UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
  // Checks nIDCheckButton and clears the other buttons of nIDFirstButton..nIDLastButton.
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
  }
  // The checked button of nIDFirstButton..nIDLastButton, 0 when none is.
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

  // A message box owned by this window, through the person seam (caption NULL: the
  // program's name).
  int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = nullptr, UINT nType = MB_OK);

  // The control form of command updates: each child control is updated through pTarget;
  // push buttons without any handler are disabled when bDisableIfNoHndler.
  void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  HWND m_hWnd;
  WNDPROC m_pfnSuper;  // the window's procedure before the framework subclassed it, or NULL

protected:
  // WM_COMMAND: a command from a menu, accelerator or control; checks that the command is
  // still enabled (CCmdUI), then OnCmdMsg. TRUE when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_NOTIFY: through OnCmdMsg with MAKELONG(code, WM_NOTIFY).
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // Handlers of the ON_WM_ entries; each does the default handling unless a class overrides it.
  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

  DECLARE_MESSAGE_MAP()
};

// The pre-translation step of every message loop: the message's window and its parents up
// to the top level are asked in turn (PreTranslateMessage); TRUE when one took the message,
// which is then neither translated nor dispatched.
FRAMEWORK_API BOOL AfxPreTranslateMessage(MSG* pMsg);

// The one window procedure of the framework's windows.
FRAMEWORK_API LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers (once) a window class of the current module with these attributes and returns
// its name.
FRAMEWORK_API LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                          HICON hIcon = nullptr);
// Deletes the temporary wrappers of windows, device contexts, GDI objects and menus (the
// class library does it at idle time).
FRAMEWORK_API void AfxDeleteTempObjects();

// Entries for window messages, with the class library's handler names and signatures.
#define AFX_ON_WM(message, body) AFX_MSG_ENTRY(message, 0, 0, 0, nullptr, nullptr, body return TRUE;)
#define AFX_POINT_OF(lParam) CPoint(static_cast<int>(static_cast<short>(LOWORD(lParam))), static_cast<int>(static_cast<short>(HIWORD(lParam))))
#define AFX_ON_WM_MOUSE(message, handler) \
  AFX_ON_WM(message, pThis->handler(static_cast<UINT>(call.wParam), AFX_POINT_OF(call.lParam));)
#define AFX_ON_WM_KEY(message, handler) \
  AFX_ON_WM(message, pThis->handler(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)

#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, call.lResult = pThis->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(call.lParam));)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, pThis->OnDestroy();)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, pThis->OnClose();)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, pThis->OnPaint();)
#define ON_WM_ERASEBKGND() \
  AFX_ON_WM(WM_ERASEBKGND, call.lResult = pThis->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)));)
#define ON_WM_SIZE() \
  AFX_ON_WM(WM_SIZE, pThis->OnSize(static_cast<UINT>(call.wParam), static_cast<short>(LOWORD(call.lParam)), static_cast<short>(HIWORD(call.lParam)));)
#define ON_WM_MOVE() \
  AFX_ON_WM(WM_MOVE, pThis->OnMove(static_cast<short>(LOWORD(call.lParam)), static_cast<short>(HIWORD(call.lParam)));)
#define ON_WM_SHOWWINDOW() \
  AFX_ON_WM(WM_SHOWWINDOW, pThis->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam));)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_ON_WM_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_ON_WM_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() AFX_ON_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL()                                                                          \
  AFX_ON_WM(WM_MOUSEWHEEL, call.lResult = pThis->OnMouseWheel(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), \
                                                              AFX_POINT_OF(call.lParam));)
#define ON_WM_KEYDOWN() AFX_ON_WM_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM_KEY(WM_CHAR, OnChar)
// The bar (or the slider or scroll-bar control, pScrollBar) scrolled; nPos is 16 bits wide, as sent.
#define ON_WM_HSCROLL()                                                                                   \
  AFX_ON_WM(WM_HSCROLL, pThis->OnHScroll(LOWORD(call.wParam), HIWORD(call.wParam),                         \
                                         reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))));)
#define ON_WM_VSCROLL()                                                                                   \
  AFX_ON_WM(WM_VSCROLL, pThis->OnVScroll(LOWORD(call.wParam), HIWORD(call.wParam),                         \
                                         reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))));)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, pThis->OnTimer(static_cast<UINT_PTR>(call.wParam));)
#define ON_WM_SETCURSOR()                                                                      \
  AFX_ON_WM(WM_SETCURSOR, call.lResult = pThis->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                                            LOWORD(call.lParam), HIWORD(call.lParam));)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, pThis->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)));)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, pThis->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)));)
// WM_ACTIVATE: nState WA_ACTIVE, WA_CLICKACTIVE or WA_INACTIVE; pWndOther the window losing or
// gaining the activation.
#define ON_WM_ACTIVATE()                                                                               \
  AFX_ON_WM(WM_ACTIVATE, pThis->OnActivate(LOWORD(call.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                                           static_cast<BOOL>(HIWORD(call.wParam)));)
// WM_MOUSEACTIVATE: returns MA_ACTIVATE, MA_ACTIVATEANDEAT, MA_NOACTIVATE or MA_NOACTIVATEANDEAT.
#define ON_WM_MOUSEACTIVATE()                                                                                \
  AFX_ON_WM(WM_MOUSEACTIVATE,                                                                                \
            call.lResult = pThis->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),  \
                                                  LOWORD(call.lParam), HIWORD(call.lParam));)
#define ON_WM_CONTEXTMENU() \
  AFX_ON_WM(WM_CONTEXTMENU, pThis->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), AFX_POINT_OF(call.lParam));)
#define ON_WM_INITMENUPOPUP()                                                                              \
  AFX_ON_WM(WM_INITMENUPOPUP, pThis->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), \
                                                     LOWORD(call.lParam), HIWORD(call.lParam));)
