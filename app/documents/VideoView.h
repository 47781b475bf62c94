#pragma once
// The view of a live-video document.

#include <framework/framework.h>

class CVideoView : public CView {
  DECLARE_DYNCREATE(CVideoView)
public:
  CVideoView();
  ~CVideoView() override;

protected:
  void OnDraw(CDC* pDC) override;
};
