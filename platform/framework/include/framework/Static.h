#pragma once
// CStatic: the system's static control ("STATIC"): texts, frames and pictures, made by Create or
// attached to a dialog's control (DDX_Control); a derived class paints it itself through its
// message table (ON_WM_PAINT).

#include "framework/Wnd.h"

class CStatic : public CWnd {
public:
  CStatic() = default;

  // A child static control (WS_CHILD is added) with the SS_ and WS_ styles given.
  BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF) {
    return CreateEx(0, L"STATIC", lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }
};
