#pragma once
// The hand angle tool: the ends of the two arms at two presses, then the vertex where the
// third click is released; the arms follow the mouse until then.

#include "angletools/AngleTool.h"

class CToolHandAngle : public CAngleTool {
 public:
  CToolHandAngle();
  ~CToolHandAngle() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;

 private:
  // A vertex released closer than this many view pixels to an arm's end is ignored.
  static constexpr int kMinArm = 4;

  // The arms from both ends to the mouse.
  void ShowBand(CDC* pDC);
};
