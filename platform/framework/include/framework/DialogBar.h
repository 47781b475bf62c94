#pragma once
// CDialogBar: a control bar made from a dialog template of the current resource module (the
// template's style is made a child's). Its size is the template's; docked along a side with
// stretching it takes the side's whole length. Its controls' commands go to its own table
// first, then to its owner frame; at idle time each control is enabled through the frame's
// command-update handlers, and a push button that has no handler anywhere on the frame's route
// (its bar's own notification entries do not count) is disabled.
// With CBRS_TOOLTIPS each control that has an id shows a tooltip whose text its owner frame
// gives (the text after the line break of the string with the control's id), like a toolbar's
// buttons; with CBRS_FLYBY the status bar shows the prompt before that line break.
// WM_INITDIALOG runs HandleInitDialog (the default set-up, then UpdateData(FALSE)); a derived
// bar lists ON_MESSAGE(WM_INITDIALOG, ...) and calls HandleInitDialog first.

#include "framework/ControlBar.h"
#include "framework/DataExchange.h"

class FRAMEWORK_API CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
public:
  CDialogBar();
  ~CDialogBar() override;

  virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

  // Runs the data exchange; FALSE when a check failed (the user has been told).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  CSize m_sizeDefault;  // the template's size

protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();

  UINT m_nIDTemplate;
  HWND m_hWndToolTip;  // the tooltip control of the controls (CBRS_TOOLTIPS), or NULL

  DECLARE_MESSAGE_MAP()

private:
  // Makes the tooltip control and registers every control with an id as a tool of its own.
  void AddControlToolTips();
  static INT_PTR CALLBACK DialogBarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
