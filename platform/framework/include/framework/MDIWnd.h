#pragma once
// CMDIFrameWnd and CMDIChildWnd: the main frame of a multiple-document program and the frames
// of its documents, which live in the frame's MDI client window. The main frame shows the menu
// of the active child's document template (its own menu while no child is open), routes
// commands to the active child first, and shows the active document's title after its own
// (FWS_ADDTOTITLE). A child frame gets its template's shared menu and accelerators.

#include "framework/FrameWnd.h"

class CMDIChildWnd;

class FRAMEWORK_API CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
public:
  CMDIFrameWnd();

  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  // The MDI client window, made in OnCreateClient.
  virtual BOOL CreateClient(LPCREATESTRUCTW lpCreateStruct, CMenu* pWindowMenu);

  void MDIActivate(CWnd* pWndActivate);
  // The active child frame; pbMaximized: whether it is maximised. NULL when none is open.
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDINext() const;
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  // Shows hMenu (the frame's own menu when NULL) through the MDI client; the previous menu.
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
  // The popup of the menu bar that lists the child windows (its last item is a child-window
  // command), NULL when the menu has none.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND m_hWndMDIClient;

protected:
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

class FRAMEWORK_API CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
public:
  CMDIChildWnd();

  // A child of pParentWnd's MDI client (the main window's when NULL).
  virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL DestroyWindow() override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();

  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // Puts the template's shared menu (bActivate) or the main frame's own menu into the main frame.
  virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
  void OnUpdateFrameMenu(HMENU hMenuAlt) override { OnUpdateFrameMenu(TRUE, this, hMenuAlt); }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  HMENU m_hMenuShared;  // the template's; never destroyed by the frame

protected:
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

  DECLARE_MESSAGE_MAP()
};

// WM_MDIACTIVATE of a child frame: void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd).
#define ON_WM_MDIACTIVATE()                                                                                   \
  AFX_ON_WM(WM_MDIACTIVATE, pThis->OnMDIActivate(reinterpret_cast<HWND>(call.lParam) == pThis->m_hWnd,           \
                                                 CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)),        \
                                                 CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)));)
