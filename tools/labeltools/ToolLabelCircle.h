#pragma once
// The circle mark tool: a number in a circle.

#include "labeltools/LabelTool.h"

class CToolLabelCircle : public CLabelTool {
 public:
  CToolLabelCircle();
  ~CToolLabelCircle() override;

 protected:
  void DrawShape(HDC hdc, int x, int y, SIZE extent, COLORREF cr) override;
};
