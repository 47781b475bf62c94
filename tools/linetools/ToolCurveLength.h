#pragma once
// The polyline tool: one vertex per click, finished only when the host calls Process, which
// adds the total length and starts the tool empty again.

#include "linetools/SingleValueTool.h"

class CToolCurveLength : public CSingleValueTool {
 public:
  CToolCurveLength();
  ~CToolCurveLength() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;
  // Switching tools abandons a polyline in progress.
  void SetTypeFlag(int nActiveType) override;

 protected:
  // The rubber band from the last vertex to the mouse.
  void DrawBand(CDC* pDC);

  CArray<CPoint, CPoint> m_arrVertices;  // picture coordinates
};
