/*
 * Supplies the circle that CLabelTool draws around a mark's number.
 */
#include "labeltools/ToolLabelCircle.h"

#include <algorithm>
#include <cmath>

#include "drawing/DrawingPrimitives.h"
#include "labeltools/LabelToolStrings.h"

CToolLabelCircle::CToolLabelCircle() : CLabelTool(IDS_LABEL_CIRCLE_FALLBACK_NAME) {}

CToolLabelCircle::~CToolLabelCircle() = default;

void CToolLabelCircle::DrawShape(HDC hdc, int x, int y, SIZE extent, COLORREF cr) {
  const double cx = extent.cx, cy = extent.cy;
  // Half the text diagonal plus 4, at least 15: 30 by 40 gives 29, while 6 by 8 gives 9, raised to
  // 15.
  const double radius = std::max(0.5 * std::sqrt(cx * cx + cy * cy) + 4.0, 15.0);
  drawing::Circle2(hdc, x, y, radius, cr);
}
