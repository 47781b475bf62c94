#pragma once
// The straight-line tool: the calibrated length of a line dragged with the left button.
// Its press/reset behaviour and state layout also serve the ellipse and rectangle tools.

#include "library/DrawTool.h"

class CToolHandLine : public CDrawTool {
 public:
  CToolHandLine();
  ~CToolHandLine() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  // Strokes shorter than this many view pixels (squared: 100) are dropped.
  static constexpr int kMinStroke = 10;

  CPoint m_ptStart;
  CPoint m_ptEnd;
  BOOL m_bDown;
  BOOL m_bReady;
  BOOL m_bProcessed;
  CPoint m_ptMouse;
  CPoint m_ptAnchor;
};
