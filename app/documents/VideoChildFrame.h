#pragma once
// The frame of a live-video document's view. When it moves, its view hears of it too, so that
// the view's overlay window follows the picture.

#include <framework/framework.h>

class CVideoChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CVideoChildFrame)
public:
  CVideoChildFrame();
  ~CVideoChildFrame() override;

protected:
  afx_msg void OnMove(int x, int y);

  DECLARE_MESSAGE_MAP()
};
