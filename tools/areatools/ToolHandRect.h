#pragma once
// The rectangle tool: an axis-parallel rectangle dragged corner to corner; width, height,
// perimeter and area.

#include "linetools/HoverBand.h"
#include "linetools/SingleValueTool.h"

class CToolHandRect : public CSingleValueTool {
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
  // The figure is finished by the click that completes it.
  BOOL IsNeedProcess() override;

 protected:
  // Boxes narrower or lower than this many view pixels are dropped.
  static constexpr int kMinSide = 5;

  // The box from the anchor to the mouse.
  linetools::CHoverBand::Strokes Band() const;

  CPoint m_ptStart;
  CPoint m_ptEnd;
  BOOL m_bDown;
  CPoint m_ptAnchor;
  linetools::CHoverBand m_band;
};
