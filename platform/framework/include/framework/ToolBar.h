#pragma once
// CToolBar: the system's toolbar control as a control bar. LoadToolBar reads a toolbar
// resource (type 241, RT_TOOLBAR: the button size and the command id of each button, 0 for a
// separator) and the bitmap of the same id, whose cells are the buttons' pictures in order
// (the system's grey, black and white are mapped to the current button colours). Docked at the
// left or right the buttons stand in a column.
//
// Clicks reach the owner frame as commands; with CBRS_TOOLTIPS the frame gives each button's
// tooltip (TTN_NEEDTEXTW, the text after the line break of the string with the command's id)
// and with CBRS_FLYBY the status bar shows its prompt while the mouse is over it. At idle time
// the buttons are enabled and checked by the frame's command-update handlers.
//
// The resource compiler of this build (windres) writes the toolbar resource with 32-bit
// fields; LoadToolBar reads that form and the class library's 16-bit one.

#include "framework/ControlBar.h"

#include <commctrl.h>

#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

// Button styles (style in the low byte, state in the next; TBBS_DISABLED is "not enabled").
#define TBBS_BUTTON TBSTYLE_BUTTON
#define TBBS_SEPARATOR TBSTYLE_SEP
#define TBBS_CHECKBOX TBSTYLE_CHECK
#define TBBS_GROUP TBSTYLE_GROUP
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN TBSTYLE_DROPDOWN
#define TBBS_AUTOSIZE TBSTYLE_AUTOSIZE
#define TBBS_CHECKED (TBSTATE_CHECKED << 8)
#define TBBS_PRESSED (TBSTATE_PRESSED << 8)
#define TBBS_DISABLED (TBSTATE_ENABLED << 8)
#define TBBS_INDETERMINATE (TBSTATE_INDETERMINATE << 8)
#define TBBS_HIDDEN (TBSTATE_HIDDEN << 8)
#define TBBS_WRAPPED (TBSTATE_WRAP << 8)

class FRAMEWORK_API CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
public:
  CToolBar();
  ~CToolBar() override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  // dwCtrlStyle: the toolbar control's own styles (TBSTYLE_FLAT).
  virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                        UINT nID = AFX_IDW_TOOLBAR);

  // Buttons and pictures from the current resource module; FALSE when either is missing or
  // the toolbar resource is malformed.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadBitmap(UINT nIDResource);
  // One button per id (ID_SEPARATOR, 0: a separator); pictures in order of the buttons.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);

  int GetCount() const;
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  // The button's rectangle in the bar's client coordinates.
  virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  INT_PTR OnToolHitTest(CPoint point) const override;

  CSize m_sizeButton;
  CSize m_sizeImage;

protected:
  // Buttons stand in a row, or one under the other.
  void SetWrapped(BOOL bVertical);

  HBITMAP m_hbmImageWell;  // the pictures LoadBitmap gave the control
  BOOL m_bVertical;
};
