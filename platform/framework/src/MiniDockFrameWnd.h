#pragma once
// The small frame a floating bar lives in: a tool window owned by the bar's frame, holding one
// floating dock bar (AFX_IDW_DOCKBAR_FLOAT) and sized to what that dock bar holds. Closing it
// hides its bars. It deletes itself with its window, and goes when its last bar leaves.

#include "framework/FrameWnd.h"

class CMiniDockFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMiniDockFrameWnd)
public:
  CMiniDockFrameWnd();

  // dwBarStyle: the alignment the floating bars take (CBRS_ALIGN_*).
  BOOL Create(CFrameWnd* pOwner, DWORD dwBarStyle);
  void RecalcLayout(BOOL bNotify = TRUE) override;

  CDockBar m_wndDockBar;

private:
  BOOL m_bInRecalcLayout = FALSE;

protected:
  afx_msg void OnClose();

  DECLARE_MESSAGE_MAP()
};
