#pragma once
// CControlBar: a strip of a frame window (toolbar, status bar, dialog bar) that the frame lays
// out around its working area. RecalcLayout sends every child WM_SIZEPARENT with the room left
// (RepositionBars); each visible bar takes its thickness from the side it is aligned to, in the
// order of the children. A bar made dockable sits in one of the frame's dock bars (EnableDocking,
// DockControlBar), several to a row, or floats in a small frame of its own (FloatControlBar):
// the bar's parent is then a CDockBar and the floating frame is the bar's grandparent.
//
// A bar's child controls report to the bar first; what its message table does not take goes on
// to the bar's owner, the frame it was created in (whose routing reaches the active view).
// Command updates reach a bar through WM_IDLEUPDATECMDUI (the idle loop) and OnUpdateCmdUI.

#include "framework/Geometry.h"
#include "framework/Wnd.h"

#include <vector>

class CFrameWnd;
class CDockBar;
struct AFX_SIZEPARENTPARAMS;

// Bar styles: kept in m_dwStyle beside the window style (they share bits with window-class
// styles, so they never reach the window itself).
#define CBRS_FLOATING 0x0001L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)

// The framework's window ids of bars and panes.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

// The frame's prompt message (its layout message, WM_SIZEPARENT, is in framework/FrameWnd.h).
#define WM_SETMESSAGESTRING 0x0362  // wParam: string id (prompt before its '\n'), or lParam: the text

// The idle message of the status bar's first pane ("Ready").
#define AFX_IDS_IDLEMESSAGE 0xE001

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

class FRAMEWORK_API CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
public:
  CControlBar();
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle);
  // The sides (CBRS_ALIGN_*) at which the bar may be docked; 0: never docked.
  void EnableDocking(DWORD dwDockStyle);
  // The frame whose layout holds the bar: the floating frame while it floats.
  CFrameWnd* GetDockingFrame() const;
  BOOL IsFloating() const;
  BOOL IsVisible() const;
  // The window that gets the bar's commands and notifications (the frame it was created in).
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->GetSafeHwnd() : nullptr; }

  // The size the bar wants: along its side stretched to the whole length when bStretch.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
  // Updates the bar's items through pTarget's command-update handlers (called at idle time).
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  // Shows or hides the bar at the next idle update or layout.
  virtual void DelayShow(BOOL bShow);
  // The command id of the bar's item at point (client coordinates), or -1.
  virtual INT_PTR OnToolHitTest(CPoint point) const;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Borders around the bar's client area (the gripper comes on top of the leading one).
  int m_cxLeftBorder, m_cxRightBorder, m_cyTopBorder, m_cyBottomBorder;
  BOOL m_bAutoDelete;  // the object is deleted with its window
  DWORD m_dwStyle;     // CBRS_ styles
  DWORD m_dwDockStyle;
  CFrameWnd* m_pDockSite;  // the frame the bar belongs to
  CDockBar* m_pDockBar;    // the dock bar holding it, or NULL
  enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4 };
  UINT m_nStateFlags;

protected:
  // The window style for a bar window: what the class library keeps as bar style is taken out.
  DWORD TakeBarStyle(DWORD dwStyle);
  // The window style the bar will have after a pending delayed show or hide.
  DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNcCalcSizeMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNcPaintMessage(WPARAM wParam, LPARAM lParam);

  HWND m_hWndOwner;
  INT_PTR m_nFlybyID;  // the item whose prompt the status bar shows, or -1

  // The widths of the non-client edges (left, top, right, bottom): borders and gripper.
  CRect NonClientEdges() const;

  DECLARE_MESSAGE_MAP()
};

// A bar holding the bars docked at one side of a frame (or floating in a small frame), in rows
// (columns at the left and right). A bar docked at a given rectangle joins the row that holds
// the rectangle's middle, in order of position, and keeps its place unless a bar before it
// pushes it on; a bar docked without one starts a row of its own.
class FRAMEWORK_API CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
public:
  explicit CDockBar(BOOL bFloating = FALSE);
  ~CDockBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  // lpRect in screen coordinates, or NULL.
  void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
  BOOL RemoveControlBar(CControlBar* pBar);
  int GetDockedCount() const;
  int GetDockedVisibleCount() const;
  // The docked bars in order, row by row (nIndex below GetDockedCount).
  CControlBar* GetDockedBar(int nIndex) const;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  BOOL m_bFloating;

private:
  std::vector<std::vector<CControlBar*>> m_rows;
};
