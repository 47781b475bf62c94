/*
 * Draws a square outline centred on the mark's point, at least 30 units wide and growing with the
 * larger side of the number's extent.
 */
#include "labeltools/ToolLabelRect.h"

#include <algorithm>

#include "drawing/DrawingPrimitives.h"
#include "labeltools/LabelToolStrings.h"

CToolLabelRect::CToolLabelRect() : CLabelTool(IDS_LABEL_RECT_FALLBACK_NAME) {}

CToolLabelRect::~CToolLabelRect() = default;

void CToolLabelRect::DrawShape(HDC hdc, int x, int y, SIZE extent, COLORREF cr) {
  const int side = std::max({extent.cx, extent.cy, 30L});
  // Integer halving drops the odd unit: a side of 31 gives half 15.
  const int half = side / 2;
  drawing::Rect(hdc, CPoint(x - half, y - half), CPoint(x + half, y + half), cr);
}
