#pragma once
// The arc tool: two clicks fix the ends of an arc, a third (taken where the button is
// released) a point on it; the record holds the arc angle in degrees, its length, radius and
// diameter. While the third point is awaited the arc follows the mouse.

#include "linetools/HoverBand.h"
#include "linetools/SingleValueTool.h"

class CToolHandArcuate : public CSingleValueTool {
 public:
  CToolHandArcuate();
  ~CToolHandArcuate() override;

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

 protected:
  // The unit row shows a fixed text: the values are angles and lengths alike.
  CString UnitRowText() const override;

  // The figure starts again; the band on the screen stays what it is.
  void ClearFigure();
  // The band for the mouse at `mouse`: in step 2 the arc through it and its two radii.
  linetools::CHoverBand::Strokes BandFor(CPoint mouse) const;

  // A third point closer than this to either end (squared: 16 view pixels) is ignored.
  static constexpr int kMinEndDistance = 4;

  CPoint m_pt1;  // the ends, in click order (view)
  CPoint m_pt2;
  CPoint m_pt3;  // the point on the arc (view)
  BOOL m_bDown;
  CPoint m_ptAnchor;
  int m_nStep;  // clicks done: 0, 1 or 2
  linetools::CHoverBand m_band;
};
