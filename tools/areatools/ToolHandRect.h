#pragma once
// The rectangle tool: an axis-parallel rectangle dragged corner to corner; width, height,
// perimeter and area.

#include "areatools/AreaTool.h"

class CToolHandRect : public CAreaTool {
 public:
  CToolHandRect();
  ~CToolHandRect() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;

 protected:
  // Boxes narrower or lower than this many view pixels are dropped.
  static constexpr int kMinSide = 5;

  void DrawBand(CDC* pDC);

  CPoint m_ptStart;
  CPoint m_ptEnd;
  BOOL m_bDown;
  CPoint m_ptAnchor;
  // The band is on screen (drawn since the press or the host's last repaint).
  bool m_bBandShown;
};
