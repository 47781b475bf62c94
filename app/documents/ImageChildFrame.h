#pragma once
// The frame of a still-image document's view.

#include <framework/framework.h>

class CImageChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CImageChildFrame)
public:
  CImageChildFrame();
  ~CImageChildFrame() override;
};
