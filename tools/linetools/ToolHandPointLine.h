#pragma once
// The point-to-line tool: a line is dragged first (step 0), then a point is placed (step 1);
// the record holds the distance of the point from the infinite line.

#include "library/DrawTool.h"

class CToolHandPointLine : public CDrawTool {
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
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  CPoint m_ptPoint;
  CPoint m_ptStart;
  CPoint m_ptEnd;
  BOOL m_bDown;
  BOOL m_bReady;
  BOOL m_bProcessed;
  CPoint m_ptMouse;
  CPoint m_ptAnchor;
  int m_nStep;
};
