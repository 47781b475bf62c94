#pragma once
// The circle tool: a circle dragged along its diameter; radius, diameter, perimeter and area
// with the mean of the two pixel sizes. A diameter under 5 view pixels, or one whose ends
// fall on the same picture point, is dropped.

#include "linetools/ToolHandLine.h"

class CToolHandCircle : public CToolHandLine {
 public:
  CToolHandCircle();
  ~CToolHandCircle() override;

  void OnLButtonUp(CPoint pt) override;
  BOOL Process() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;

 protected:
  void DrawBand(CDC* pDC) override;

  // Diameters shorter than this many view pixels (squared: 25) are dropped.
  static constexpr int kMinDiameter = 5;
};
