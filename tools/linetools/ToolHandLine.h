#pragma once
// The straight-line tool: the calibrated length of a line dragged with the left button.
// Its press/reset behaviour and state layout also serve the width, circle and ellipse tools.

#include "linetools/DimensionLineTool.h"

class CToolHandLine : public CDimensionLineTool {
 public:
  CToolHandLine();
  ~CToolHandLine() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;

 protected:
  // For the drag tools built on this one: their own name and value-row texts.
  CToolHandLine(UINT nNameId, std::initializer_list<UINT> valueRowIds);

  // Strokes shorter than this many view pixels (squared: 100) are dropped.
  static constexpr int kMinStroke = 10;
};
