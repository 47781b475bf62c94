#pragma once
// The part of a measuring tool built from three clicks (two points, then a third that
// completes the figure): the points, the step, the hover band between clicks, the marks of
// the points clicked so far and the restart of the figure.

#include "linetools/HoverBand.h"
#include "linetools/SingleValueTool.h"

class CThreeClickTool : public CSingleValueTool {
 public:
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  void Reset() override;
  // The click that completes the figure processes it.
  BOOL IsNeedProcess() override;

 protected:
  CThreeClickTool(UINT nNameId, std::initializer_list<UINT> valueRowIds);

  // The band of the current step for the mouse at `mouse` (empty: none).
  virtual linetools::CHoverBand::Strokes BandFor(CPoint mouse) const = 0;
  // The band follows the mouse to (x, y): the band on the screen is erased first unless
  // nFlag is nonzero (the host has repainted it away).
  void MoveBand(CDC* pDC, int x, int y, int nFlag);
  // The figure starts again; the band on the screen stays what it is.
  void ClearFigure();

  CPoint m_pt1;  // the first two clicks (view)
  CPoint m_pt2;
  CPoint m_pt3;  // the click that completes the figure (view)
  BOOL m_bDown;
  CPoint m_ptAnchor;
  int m_nStep;  // clicks done: 0, 1 or 2
  linetools::CHoverBand m_band;
};
