#pragma once
// The ellipse tool: an ellipse dragged as its bounding box; perimeter, area, minor and major
// diameters and their ratio. A box narrower or lower than 5 view pixels, or one with a side
// of no picture pixel, is dropped.

#include "linetools/ToolHandLine.h"

class CToolHandEllipse : public CToolHandLine {
 public:
  CToolHandEllipse();
  ~CToolHandEllipse() override;

  void OnLButtonUp(CPoint pt) override;
  BOOL Process() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;

 protected:
  void DrawBand(CDC* pDC) override;

  // Boxes with a side under this many view pixels are dropped.
  static constexpr long long kMinSide = 5;
};
