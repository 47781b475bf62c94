#pragma once
// CView: a window that shows a document. It paints through OnDraw on a device context that
// OnPrepareDC has prepared (scrolling views move the origin there); code that draws into a
// view outside its paint, or maps its logical coordinates to device coordinates, prepares a
// device context the same way.

#include "framework/Wnd.h"

struct CPrintInfo;

class FRAMEWORK_API CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  // Sets up pDC (mapping mode, origins) for drawing the view's logical coordinates; pInfo is
  // NULL on the screen. Nothing to set up in a plain view.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

protected:
  CView() = default;
  // Draws the view in logical coordinates on a prepared device context.
  virtual void OnDraw(CDC* pDC) = 0;

  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
