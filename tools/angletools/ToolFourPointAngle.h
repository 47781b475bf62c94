#pragma once
// The four-point angle tool: two lines of two presses each; the angle at their intersection
// between the arms to the farther end of each line.

#include "angletools/AngleTool.h"

class CToolFourPointAngle : public CAngleTool {
 public:
  CToolFourPointAngle();
  ~CToolFourPointAngle() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;

 private:
  // The view point where the two clicked lines meet, rounded half away from zero. FALSE when
  // they have none that a view can hold: a line of one point, parallel lines, or a meeting
  // point beyond the int range.
  BOOL FindVertex(CPoint* pVertex) const;
  // The clicked point of step n (0 to 3).
  CPoint& ClickOf(int n);
};
