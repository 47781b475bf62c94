#pragma once
// CFrameWnd: a top-level frame window. The object belongs to its window: it deletes itself
// after the window's last message, so frames are made with new and ended with DestroyWindow
// (or WM_CLOSE), never deleted directly.

#include "framework/Wnd.h"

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
                      DWORD dwExStyle = 0);

protected:
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  void PostNcDestroy() override;  // delete this

  DECLARE_MESSAGE_MAP()
};
