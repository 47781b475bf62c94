#pragma once
// The polygon tool: one vertex per press, closed by a press on the first vertex, which
// processes it at once: perimeter (with the closing edge) and area.

#include "linetools/HoverBand.h"
#include "linetools/SingleValueTool.h"

class CToolPolygon : public CSingleValueTool {
 public:
  CToolPolygon();
  ~CToolPolygon() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  // The figure is finished by the click that completes it.
  BOOL IsNeedProcess() override;
  // Switching tools abandons a polygon in progress.
  void SetTypeFlag(int nActiveType) override;

 protected:
  // A polygon whose first two vertices are closer than this many picture pixels (squared:
  // 25) is discarded.
  static constexpr int kMinFirstEdge = 5;
  // A press within this many view pixels of the first vertex, in each direction, closes it.
  static constexpr int kCloseReach = 2;

  CArray<CPoint, CPoint> m_arrVertices;  // picture coordinates
  linetools::CHoverBand m_band;
};
