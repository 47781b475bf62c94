#pragma once
// The view of a still-image document.

#include <framework/framework.h>

class CImageView : public CView {
  DECLARE_DYNCREATE(CImageView)
public:
  CImageView();
  ~CImageView() override;

protected:
  void OnDraw(CDC* pDC) override;
};
