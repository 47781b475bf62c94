#pragma once
// The square mark tool: a number in a square.

#include "labeltools/LabelTool.h"

class CToolLabelRect : public CLabelTool {
 public:
  CToolLabelRect();
  ~CToolLabelRect() override;

 protected:
  void DrawShape(HDC hdc, int x, int y, SIZE extent, COLORREF cr) override;
};
