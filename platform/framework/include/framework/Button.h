#pragma once
// CButton: the system's button control ("BUTTON"): push buttons, check boxes, radio buttons
// and group boxes, made by Create or attached to a dialog's control (DDX_Control).

#include "framework/Wnd.h"

class FRAMEWORK_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
public:
  CButton() = default;

  // A child button (WS_CHILD is added) with the BS_ and WS_ styles given.
  virtual BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Check state: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (0, 1, 2).
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK, 0, 0)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
  // The BST_ state bits (checked, pushed, focus).
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE, 0, 0)); }
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0); }
  // The BS_ type bits of the window's style.
  UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
    SendMessage(BM_SETSTYLE, static_cast<WPARAM>(nStyle), static_cast<LPARAM>(bRedraw));
  }
};
