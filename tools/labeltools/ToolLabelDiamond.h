#pragma once
// The diamond mark tool: a number in a diamond.

#include "labeltools/LabelTool.h"

class CToolLabelDiamond : public CLabelTool {
 public:
  CToolLabelDiamond();
  ~CToolLabelDiamond() override;

 protected:
  void DrawShape(HDC hdc, int x, int y, SIZE extent, COLORREF cr) override;
};
