#pragma once
// The arc tool: two clicks fix the ends of an arc, a third (taken where the button is
// released) a point on it; the record holds the arc angle in degrees, its length, radius and
// diameter. While the third point is awaited the arc follows the mouse.

#include "linetools/ThreeClickTool.h"

class CToolHandArcuate : public CThreeClickTool {
 public:
  CToolHandArcuate();
  ~CToolHandArcuate() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  BOOL Process() override;
  void UnDo() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;

 protected:
  // The unit row shows a fixed text: the values are angles and lengths alike.
  CString UnitRowText() const override;

  // The band for the mouse at `mouse`: in step 2 the arc through it and its two radii.
  linetools::CHoverBand::Strokes BandFor(CPoint mouse) const override;

  // A third point closer than this to either end (squared: 16 view pixels) is ignored.
  static constexpr int kMinEndDistance = 4;
};
