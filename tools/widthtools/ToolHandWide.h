#pragma once
// The width tool: a straight line dragged like the straight-line tool, with a perpendicular
// guide through each end while it is dragged (the host's append value times 10 view pixels
// to each side), so that the line can be laid across a feature. The record is the line alone.

#include "linetools/ToolHandLine.h"

class CToolHandWide : public CToolHandLine {
 public:
  CToolHandWide();
  ~CToolHandWide() override;

 protected:
  void DrawBand(CDC* pDC) override;

  // How far each guide reaches to either side of its end, in view pixels.
  int GuideLength() const;
};
