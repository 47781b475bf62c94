#pragma once
// CFrameWnd: a frame window. The object belongs to its window: it deletes itself after the
// window's last message, so frames are made with new and ended with DestroyWindow (or
// WM_CLOSE), never deleted directly.
//
// LoadFrame makes a frame from resource nIDResource: its menu, accelerators, and title (the
// first line of string nIDResource). A frame of a document template makes its view from the
// CCreateContext and routes commands to the active view first (which asks its document, which
// asks its template), then to its own tables, then to the application. Control bars are
// children that take their place at the frame's edges when RecalcLayout sends them
// WM_SIZEPARENT (RepositionBars); the view (AFX_IDW_PANE_FIRST) fills the rest.

#include "framework/ControlBar.h"
#include "framework/List.h"
#include "framework/Wnd.h"
#include <shellapi.h>

class CView;
class CDocument;
class CDocTemplate;

// What a frame needs to make its view for a document.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// Frame styles: the document's title is shown in the frame's caption (FWS_ADDTOTITLE), before
// the frame's own title (FWS_PREFIXTITLE).
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// The child ids of a frame: its view and its control bars.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

// Sent by RepositionBars to each child: the bar takes its room from lParam's rectangle.
#define WM_SIZEPARENT 0x0361
#define WM_INITIALUPDATE 0x0364
struct AFX_SIZEPARENTPARAMS {
  HDWP hDWP;       // NULL when only the layout is asked for
  RECT rect;       // the room left; a bar takes its part from an edge
  SIZE sizeTotal;  // the room the bars took
  BOOL bStretch;
};
// Moves hWnd to lpRect (in its parent's client coordinates) with the layout's deferred
// positions, or at once when there are none.
FRAMEWORK_API void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

class FRAMEWORK_API CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  CFrameWnd();
  ~CFrameWnd() override;

  // The rectangle that lets the system choose position and size.
  static const CRect rectDefault;

  // Creates the frame window (hidden unless dwStyle has WS_VISIBLE). lpszClassName NULL: the
  // framework's default frame class. lpszMenuName names a menu resource of the current
  // resource module, or NULL for none.
  virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCWSTR lpszMenuName = nullptr,
                      DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // The frame of resource nIDResource (menu, accelerators, title string, icon when present).
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadAccelTable(LPCWSTR lpszResourceName);

  // Views and documents.
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The frame whose view is active: this one, or an MDI frame's active child.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Sends WM_INITIALUPDATE to the views, makes the first one active and shows the frame.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);

  // Title and menu.
  void SetTitle(LPCWSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCWSTR lpszDocName);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  HMENU GetDefaultMenu() const { return m_hMenuDefault; }
  void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
  void DelayRecalcLayout(BOOL bNotify = TRUE) { m_nIdleFlags |= (idleLayout | (bNotify ? idleNotify : 0)); }

  // Places the control bars and the view.
  virtual void RecalcLayout(BOOL bNotify = TRUE);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Control bars (framework/ControlBar.h). Dock bars for the sides in dwDockStyle
  // (CBRS_ALIGN_*), made once: top, bottom, left, right.
  void EnableDocking(DWORD dwDockStyle);
  // Docks pBar into the dock bar nDockBarID (0: the one of the bar's alignment), at lpRect
  // (screen coordinates) or on a row of its own.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
  // Floats pBar in a small frame whose top-left corner is at point (screen coordinates).
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  // The status bar (AFX_IDW_STATUS_BAR) or NULL; its first pane shows prompts.
  virtual CWnd* GetMessageBar();
  // The prompt of command nID: its string up to the first line break.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  void SetMessageText(LPCWSTR lpszText);
  void SetMessageText(UINT nID);

  CPtrList m_listControlBars;  // the bars of this frame, dock bars included

  BOOL m_bAutoMenuEnable;  // menu items without a handler are disabled
  int m_nWindow;           // the frame's number among its document's frames (0: the only one)
  UINT m_nIDHelp;
  HACCEL m_hAccelTable;

protected:
  enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
  UINT m_nIdleFlags;
  CString m_strTitle;
  HMENU m_hMenuDefault;
  CView* m_pViewActive;

  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  void PostNcDestroy() override;  // delete this
  virtual BOOL OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext* pContext);
  int OnCreateHelper(LPCREATESTRUCTW lpcs, CCreateContext* pContext);

  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  // Becoming active (not minimised): the active view (an MDI frame's: its active child's) gets
  // OnActivateView(TRUE, view, view); the view hears of every activation through OnActivateFrame.
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  // The idle update of the bars floating in their own frames (not this frame's descendants).
  void IdleUpdateFloatingBars(WPARAM wParam);

  UINT m_nIDLastMessage = 0;

  DECLARE_MESSAGE_MAP()

  friend class CWinThread;
};

// WM_DROPFILES: void OnDropFiles(HDROP hDropInfo) (a frame opens each file through the application).
#define ON_WM_DROPFILES() AFX_ON_WM(WM_DROPFILES, pThis->OnDropFiles(reinterpret_cast<HDROP>(call.wParam));)
