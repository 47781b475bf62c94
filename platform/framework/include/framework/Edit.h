#pragma once
// CEdit: a child edit control of the system's "EDIT" class, routed through the framework
// like every other window (its own messages through its tables, then the control's procedure).

#include "framework/Wnd.h"

class FRAMEWORK_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
public:
  CEdit() = default;

  // A child edit control (WS_CHILD is added) with the ES_ and WS_ styles given.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The selection as start and end character positions (end past the last selected one).
  void GetSel(int& nStartChar, int& nEndChar) const;
  DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL, 0, 0)); }
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);

  // Clipboard operations on the selection.
  void Cut() { SendMessage(WM_CUT, 0, 0); }
  void Copy() { SendMessage(WM_COPY, 0, 0); }
  void Paste() { SendMessage(WM_PASTE, 0, 0); }
};
