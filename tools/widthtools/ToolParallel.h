#pragma once
// The parallel tool: two clicks fix a line, a third click a parallel to it; the record holds
// the gap between the two, as the dimension line from the third point to its foot on the
// first line. The calibration tool embeds one instance (type 1, with its own result list)
// for all its mouse work.

#include "linetools/HoverBand.h"
#include "linetools/SingleValueTool.h"

class CToolParallel : public CSingleValueTool {
 public:
  CToolParallel();
  ~CToolParallel() override;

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
  // The figure starts again; the band on the screen stays what it is.
  void ClearFigure();
  // The band of the current step for the mouse at `mouse` (none in step 0).
  linetools::CHoverBand::Strokes BandFor(CPoint mouse) const;

  CPoint m_pt1;  // the two clicks that fix the line (view)
  CPoint m_pt2;
  CPoint m_pt3;  // the click that fixes the parallel (view)
  BOOL m_bDown;
  CPoint m_ptAnchor;
  int m_nStep;  // clicks done: 0, 1 or 2
  linetools::CHoverBand m_band;
};
