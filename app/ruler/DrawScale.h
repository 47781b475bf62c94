#pragma once
// DrawScale: one calibrated ruler along a vertical or horizontal segment, with a tick every
// `step` pixels and a long tick and value every tenth tick.

#include <framework/framework.h>

// Draws the ruler from pt1 to pt2 in crColor: the line, a 30-pixel mark across each end, short
// ticks (10 pixels) every dStep pixels from pt1 and long ticks (20 pixels) with the "%.2f"
// distance from pt1 every tenth, one step being worth dUnitPerStep. Values grow upwards and to
// the right. Nothing is drawn (FALSE) for a segment shorter than 20 pixels, a slanted one, or a
// step under one pixel.
BOOL DrawScale(COLORREF crColor, CPoint pt1, CPoint pt2, double dStep, double dUnitPerStep, CDC* pDC);
