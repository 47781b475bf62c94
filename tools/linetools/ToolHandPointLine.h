#pragma once
// The point-to-line tool: a line is dragged first (step 0), then a point is placed (step 1);
// the record holds the distance of the point from the infinite line.

#include "linetools/DimensionLineTool.h"

class CToolHandPointLine : public CDimensionLineTool {
 public:
  CToolHandPointLine();
  ~CToolHandPointLine() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;

 protected:
  CPoint m_ptPoint;
  int m_nStep;
};
