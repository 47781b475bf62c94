#pragma once
// The parallel tool: two clicks fix a line, a third click a parallel to it; the record holds
// the gap between the two, as the dimension line from the third point to its foot on the
// first line. The calibration tool embeds one instance (type 1, with its own result list)
// for all its mouse work.

#include "linetools/ThreeClickTool.h"

class CToolParallel : public CThreeClickTool {
 public:
  CToolParallel();
  ~CToolParallel() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  BOOL Process() override;
  void UnDo() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;

  // The perpendicular of the figure last completed, from its foot to the third point, in
  // picture pixels and unrounded: the stored line's ends are rounded to whole pixels.
  void GetPerpendicular(double* pX, double* pY);

 protected:
  // The band of the current step for the mouse at `mouse` (none in step 0).
  linetools::CHoverBand::Strokes BandFor(CPoint mouse) const override;
};
