#pragma once
// The frame of a live-video document's view.

#include <framework/framework.h>

class CVideoChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CVideoChildFrame)
public:
  CVideoChildFrame();
  ~CVideoChildFrame() override;
};
