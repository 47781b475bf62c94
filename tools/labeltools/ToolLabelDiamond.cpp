#include "labeltools/ToolLabelDiamond.h"

#include <algorithm>
#include <cmath>

#include "drawing/DrawingPrimitives.h"
#include "labeltools/LabelToolStrings.h"

CToolLabelDiamond::CToolLabelDiamond() : CLabelTool(IDS_LABEL_DIAMOND_FALLBACK_NAME) {}

CToolLabelDiamond::~CToolLabelDiamond() = default;

void CToolLabelDiamond::DrawShape(HDC hdc, int x, int y, SIZE extent, COLORREF cr) {
  const double cx = extent.cx, cy = extent.cy;
  const double radius = std::max(0.5 * std::sqrt(cx * cx + cy * cy) + 2.0, 13.0);
  const int d = static_cast<int>(std::sqrt(2.0) * radius);
  // Four strokes from the left and right corners to just past the top and bottom ones, so
  // that the corners close.
  drawing::Line(hdc, CPoint(x - d, y), CPoint(x + 1, y - d - 1), cr, cr, 10, 10, TRUE);
  drawing::Line(hdc, CPoint(x + d, y), CPoint(x - 1, y - d - 1), cr, cr, 10, 10, TRUE);
  drawing::Line(hdc, CPoint(x - d, y), CPoint(x + 1, y + d + 1), cr, cr, 10, 10, TRUE);
  drawing::Line(hdc, CPoint(x + d, y), CPoint(x - 1, y + d + 1), cr, cr, 10, 10, TRUE);
}
