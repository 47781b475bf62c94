/*
 * Draws the measuring tools' lines, circles, arcs, marks, dimension lines and rulers through GDI
 * calls on the caller's device context. A coloured function and its Opp* twin usually share a
 * helper for the geometry, such as Parallels, PlumbStroke or Arc3, and differ in the scoped
 * objects they set up first. Those objects put pen, brush and raster mode back in their
 * destructors, so early returns need no cleanup. Background mode and text colour are not put back:
 * functions that set them leave them changed. Degenerate input is mostly refused before anything
 * is drawn.
 */
#include "DrawingPrimitives.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geometry/PlaneGeometry.h"

namespace drawing {

using geometry::RoundHalfUp;

namespace {

// Selects a new pen for the lifetime of the object, then restores the previous one and
// deletes the new one.
class ScopedPen {
 public:
  ScopedPen(HDC hdc, int style, COLORREF cr) : hdc_(hdc), pen_(CreatePen(style, 1, cr)) {
    previous_ = SelectObject(hdc_, pen_);
  }
  ~ScopedPen() {
    // The old pen goes back first, because GDI does not delete a pen that is still selected into a
    // device context.
    SelectObject(hdc_, previous_);
    DeleteObject(pen_);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  HDC hdc_;
  HPEN pen_;
  HGDIOBJ previous_;
};

// Closed figures are hollow: the stock null brush while they are drawn.
class ScopedHollowBrush {
 public:
  explicit ScopedHollowBrush(HDC hdc)
      : hdc_(hdc), previous_(SelectObject(hdc, GetStockObject(NULL_BRUSH))) {}
  // The null brush is a stock object, so it is deselected but, unlike the pen, not deleted.
  ~ScopedHollowBrush() { SelectObject(hdc_, previous_); }
  ScopedHollowBrush(const ScopedHollowBrush&) = delete;
  ScopedHollowBrush& operator=(const ScopedHollowBrush&) = delete;

 private:
  HDC hdc_;
  HGDIOBJ previous_;
};

// Switches the device context to inverting for the lifetime of the object. R2_NOT ignores the
// pen's colour and flips what is already there, so a second identical drawing undoes the first.
// The caller's previous raster mode is put back, whatever it was.
class ScopedInvert {
 public:
  explicit ScopedInvert(HDC hdc) : hdc_(hdc), previous_(SetROP2(hdc, R2_NOT)) {}
  ~ScopedInvert() { SetROP2(hdc_, previous_); }
  ScopedInvert(const ScopedInvert&) = delete;
  ScopedInvert& operator=(const ScopedInvert&) = delete;

 private:
  HDC hdc_;
  int previous_;
};

bool FitsInt(long long v) { return INT_MIN <= v && v <= INT_MAX; }

// A real that truncates to an int (NaN does not).
bool FitsInt(double v) {
  // Both bounds are exclusive and one beyond the int range, since the cast drops the fraction:
  // 2147483647.9 passes and becomes INT_MAX. Comparisons with NaN are false, so it fails.
  return v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0;
}

// LineTo leaves out the end pixel: a stroke from x = 10 to x = 60 colours 10 to 59, and one of
// zero length colours nothing. Callers allow for this when they choose their ends.
void Stroke(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
}

void Stroke(HDC hdc, CPoint p1, CPoint p2) { Stroke(hdc, p1.x, p1.y, p2.x, p2.y); }

// The two parallels of a segment at distance nOffset on either side.
void Parallels(HDC hdc, CPoint p1, CPoint p2, int nOffset) {
  // Widened before subtracting, so that points far apart do not overflow the integer difference.
  const double dx = static_cast<double>(p1.x) - p2.x;
  const double dy = static_cast<double>(p1.y) - p2.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) return;  // a point has no direction to be parallel to
  // (-ox, oy) is the segment's direction turned a quarter and scaled to nOffset. Rounding depends
  // on the sign: from (150, 50) to (50, 50) with offset 10, oy is 10 and the rows are 40 and 60;
  // with the ends swapped, -9.5 truncates to -9 and the rows are 41 and 59.
  const int ox = RoundHalfUp(dy * nOffset / len);
  const int oy = RoundHalfUp(dx * nOffset / len);
  Stroke(hdc, p1.x - ox, p1.y + oy, p2.x - ox, p2.y + oy);
  Stroke(hdc, p1.x + ox, p1.y - oy, p2.x + ox, p2.y - oy);
}

// Rounds each side on its own. GDI leaves out the right and bottom edges, so centre 50 and radius
// 20 give sides 30 and 70 and an outline over 30 to 69.
void CircleBox(HDC hdc, double cx, double cy, double r) {
  ::Ellipse(hdc, RoundHalfUp(cx - r), RoundHalfUp(cy - r), RoundHalfUp(cx + r),
            RoundHalfUp(cy + r));
}

void PointStrokes(HDC hdc, int x, int y, int before, int after) {
  Stroke(hdc, x, y - before, x, y + after);
  Stroke(hdc, x - before, y, x + after, y);
}

// Strokes a perpendicular to p1p2 centred on p1, reaching nLength to each side, or the length of
// p1p2 when nLength is 0. For (50, 50), (90, 50) and 10, k is 0.25 and the stroke runs from (50,
// 40) to (50, 60). The points must differ, or a nonzero nLength is divided by zero.
void PlumbStroke(HDC hdc, CPoint p1, CPoint p2, int nLength) {
  const double k =
      nLength == 0 ? 1.0 : nLength / std::sqrt(geometry::SquaredDistance(p1, p2));
  const double px = (static_cast<double>(p1.y) - p2.y) * k;
  const double py = (static_cast<double>(p2.x) - p1.x) * k;
  Stroke(hdc, RoundHalfUp(p1.x - px), RoundHalfUp(p1.y - py), RoundHalfUp(p1.x + px),
         RoundHalfUp(p1.y + py));
}

void Arc3(HDC hdc, CPoint p1, CPoint p2, CPoint p3) {
  CPoint centre;
  double r = 0.0;
  // Points without a common circle, such as collinear ones, draw nothing.
  if (!geometry::FindCircle1(p1, p2, p3, &centre, &r)) return;
  const int ri = RoundHalfUp(r);
  // Adds the turn from p3 to p1 and the turn from p1 to p2. Up to one full turn, p1 is met before
  // p2 on the way from p3, so the arc runs from p3 to p2. Beyond that p2 is met first, and the arc
  // must run from p2 to p3 to contain p1.
  const double sweep = geometry::ArcSweepAngle(centre.x, centre.y, r, p3, p1) +
                       geometry::ArcSweepAngle(centre.x, centre.y, r, p1, p2);
  const CPoint from = sweep <= geometry::kTwoPi ? p3 : p2;
  const CPoint to = sweep <= geometry::kTwoPi ? p2 : p3;
  // Arc follows the direction stored in the device context, so it is fixed here for the chosen
  // order of ends and put back afterwards.
  const int previousDirection = SetArcDirection(hdc, AD_COUNTERCLOCKWISE);
  ::Arc(hdc, centre.x - ri, centre.y - ri, centre.x + ri, centre.y + ri, from.x, from.y, to.x,
        to.y);
  SetArcDirection(hdc, previousDirection);
}

}  // namespace

void Line(HDC hdc, CPoint p1, CPoint p2, COLORREF crLine, COLORREF crExtend, int nOffset,
          int nMinLength, BOOL bSimple) {
  if (geometry::IsLineTooShort(p1, p2, nMinLength)) return;
  // Keeps the gaps of the dotted pen from being painted in the background colour.
  SetBkMode(hdc, TRANSPARENT);
  {
    ScopedPen pen(hdc, PS_SOLID, crLine);
    Stroke(hdc, p1, p2);
  }
  if (!bSimple) {
    ScopedPen pen(hdc, PS_DOT, crExtend);
    Parallels(hdc, p1, p2, nOffset);
  }
}

void OppLine(HDC hdc, CPoint p1, CPoint p2, int nOffset, BOOL bSimple) {
  ScopedInvert invert(hdc);
  Stroke(hdc, p1, p2);
  if (!bSimple) Parallels(hdc, p1, p2, nOffset);
}

void Circle1(HDC hdc, CPoint p1, CPoint p2, CPoint p3, COLORREF crLine, COLORREF crExtend,
             int nOffset, BOOL bSimple) {
  CPoint centre;
  double r = 0.0;
  if (!geometry::FindCircle1(p1, p2, p3, &centre, &r)) return;
  SetBkMode(hdc, TRANSPARENT);
  ScopedHollowBrush hollow(hdc);
  {
    ScopedPen pen(hdc, PS_SOLID, crLine);
    CircleBox(hdc, centre.x, centre.y, r);
  }
  if (!bSimple) {
    ScopedPen pen(hdc, PS_DOT, crExtend);
    // The dotted rings lie nOffset outside and inside the circle: radius 20 with offset 5 gives 25
    // and 15.
    CircleBox(hdc, centre.x, centre.y, r + nOffset);
    CircleBox(hdc, centre.x, centre.y, r - nOffset);
  }
}

void Circle2(HDC hdc, int cx, int cy, double dRadius, COLORREF cr) {
  // The box is worked out in 64 bits; a circle whose box leaves the int range (or whose
  // radius is no number) cannot be given to GDI and is not drawn.
  if (!std::isfinite(dRadius) || std::fabs(2.0 * dRadius) >= static_cast<double>(INT_MAX)) return;
  const long long d = RoundHalfUp(2.0 * dRadius);
  // The extra 1 shifts the box up and left: cx = 50 and radius 10 give d = 20, left = 39 and right
  // = 59, not 40 and 60.
  const long long left = cx - (d / 2 + 1);
  const long long top = cy - (d / 2 + 1);
  if (!FitsInt(left) || !FitsInt(top) || !FitsInt(left + d) || !FitsInt(top + d)) return;
  ScopedHollowBrush hollow(hdc);
  ScopedPen pen(hdc, PS_SOLID, cr);
  ::Ellipse(hdc, static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + d),
            static_cast<int>(top + d));
}

namespace {
// Centre by integer halving and half the length of the diameter.
void DiameterCircle(CPoint p1, CPoint p2, int* cx, int* cy, double* r) {
  *cx = static_cast<int>((static_cast<long long>(p1.x) + p2.x) / 2);
  *cy = static_cast<int>((static_cast<long long>(p1.y) + p2.y) / 2);
  *r = 0.5 * std::sqrt(geometry::SquaredDistance(p1, p2));
}
}  // namespace

void Circle3(HDC hdc, CPoint p1, CPoint p2, COLORREF cr) {
  int cx, cy;
  double r;
  DiameterCircle(p1, p2, &cx, &cy, &r);
  // The box sides truncate toward zero; a side outside the int range is refused.
  const double sides[4] = {cx - r, cy - r, cx + r, cy + r};
  // All four sides are checked before the brush and pen are selected, so a refusal leaves the
  // device context untouched.
  for (double side : sides) {
    if (!FitsInt(side)) return;
  }
  ScopedHollowBrush hollow(hdc);
  ScopedPen pen(hdc, PS_SOLID, cr);
  ::Ellipse(hdc, static_cast<int>(sides[0]), static_cast<int>(sides[1]),
            static_cast<int>(sides[2]), static_cast<int>(sides[3]));
}

void OppCircle1(HDC hdc, int cx, int cy, double dRadius) {
  ScopedInvert invert(hdc);
  // The raster mode applies to the interior too, so a filled figure would invert its whole area
  // and not just the outline.
  ScopedHollowBrush hollow(hdc);
  CircleBox(hdc, cx, cy, dRadius);
}

void OppCircle2(HDC hdc, CPoint p1, CPoint p2) {
  int cx, cy;
  double r;
  DiameterCircle(p1, p2, &cx, &cy, &r);
  ScopedInvert invert(hdc);
  ScopedHollowBrush hollow(hdc);
  // CircleBox rounds where Circle3 truncates, so the two can differ by a pixel. For (61, 80) and
  // (140, 83) the centre is (100, 81) and the radius about 39.53; the right side is 140 here and
  // 139 there.
  CircleBox(hdc, cx, cy, r);
}

void Ellipse(HDC hdc, CPoint p1, CPoint p2, COLORREF cr) {
  ScopedHollowBrush hollow(hdc);
  ScopedPen pen(hdc, PS_SOLID, cr);
  ::Ellipse(hdc, p1.x, p1.y, p2.x, p2.y);
}

void OppEllipse(HDC hdc, CPoint p1, CPoint p2) {
  ScopedInvert invert(hdc);
  ScopedHollowBrush hollow(hdc);
  ::Ellipse(hdc, p1.x, p1.y, p2.x, p2.y);
}

// The corners may come in either order: (70, 60) and (10, 20) outline columns 10 to 69 and rows 20
// to 59.
void Rect(HDC hdc, CPoint p1, CPoint p2, COLORREF cr) {
  ScopedHollowBrush hollow(hdc);
  ScopedPen pen(hdc, PS_SOLID, cr);
  ::Rectangle(hdc, p1.x, p1.y, p2.x, p2.y);
}

void OppRect(HDC hdc, CPoint p1, CPoint p2) {
  ScopedInvert invert(hdc);
  ScopedHollowBrush hollow(hdc);
  ::Rectangle(hdc, p1.x, p1.y, p2.x, p2.y);
}

void Point(HDC hdc, int x, int y, COLORREF cr) {
  if (x == 0 && y == 0) return;  // (0, 0) is the tools' empty point
  ScopedPen pen(hdc, PS_SOLID, cr);
  // The far arm is one longer to make up for the missing end pixel, so the mark reaches 3 pixels
  // each way and covers 13 in all.
  PointStrokes(hdc, x, y, 3, 4);
}

void OppPoint(HDC hdc, int x, int y) {
  ScopedInvert invert(hdc);
  // Reaches 4 pixels each way, and (0, 0) is drawn like any other point. The crossing pixel is
  // inverted by both strokes and so keeps its colour.
  PointStrokes(hdc, x, y, 4, 5);
}

void PlumbLine(HDC hdc, CPoint p1, CPoint p2, COLORREF cr, int nLength) {
  // PlumbStroke needs distinct points, as equal ones give no direction.
  if (p1 == p2) return;
  SetBkMode(hdc, TRANSPARENT);
  ScopedPen pen(hdc, PS_SOLID, cr);
  PlumbStroke(hdc, p1, p2, nLength);
}

void OppPlumbLine(HDC hdc, CPoint p1, CPoint p2, int nLength) {
  if (p1 == p2) return;
  ScopedInvert invert(hdc);
  PlumbStroke(hdc, p1, p2, nLength);
}

void DrawArc3(HDC hdc, COLORREF crLine, CPoint p1, CPoint p2, CPoint p3) {
  ScopedPen pen(hdc, PS_SOLID, crLine);
  Arc3(hdc, p1, p2, p3);
}

void OppArc3(HDC hdc, CPoint p1, CPoint p2, CPoint p3) {
  ScopedInvert invert(hdc);
  Arc3(hdc, p1, p2, p3);
}

// Computes the top-left corner for the text from the segment's midpoint and slope. On failure
// *pOrigin is left unwritten.
BOOL DimensionLabelOrigin(CPoint p1, CPoint p2, SIZE extent, int nTextPos, CPoint* pOrigin) {
  if (nTextPos < -1 || nTextPos > 1) return FALSE;
  const long long dx = static_cast<long long>(p1.x) - p2.x;
  const long long dy = static_cast<long long>(p1.y) - p2.y;
  const int mx = static_cast<int>((static_cast<long long>(p1.x) + p2.x) / 2);
  const int my = static_cast<int>((static_cast<long long>(p1.y) + p2.y) / 2);
  const int cx = extent.cx, cy = extent.cy;
  // A height difference of 15 still counts as flat; 16 does not.
  const bool flat = (dy < 0 ? -dy : dy) < 16;
  // With y growing downward, equal signs mean the line runs from upper left to lower right. A
  // vertical line has dx = 0 and takes the last branch below.
  const bool falling = dx * dy > 0;
  if (flat) {
    if (nTextPos == -1) {
      *pOrigin = CPoint(mx - cx / 2, std::max(p1.y, p2.y) + 2);
    } else {
      *pOrigin = CPoint(mx - cx / 2, std::min(p1.y, p2.y) - cy - 2);
    }
  } else if (falling) {
    // Position 0 goes with 1 here and for flat lines. For (40, 40) to (90, 90) and a 60 by 16
    // label, it gives (67, 44), and -1 gives (3, 70).
    if (nTextPos == -1) {
      *pOrigin = CPoint(mx - cx - 2, my + 5);
    } else {
      *pOrigin = CPoint(mx + 2, my - cy - 5);
    }
  } else {
    // Here position 0 goes with -1 instead, to the lower right of the midpoint.
    if (nTextPos == 1) {
      *pOrigin = CPoint(mx - cx - 2, my - cy - 2);
    } else {
      *pOrigin = CPoint(mx + 2, my + 5);
    }
  }
  return TRUE;
}

void AHLine(HDC hdc, CPoint p1, CPoint p2, COLORREF crLine, COLORREF crExtend, COLORREF crText,
            std::wstring_view text, int nTextPos) {
  // Equal ends would make len zero in the divisions below, so they become a cross mark with no
  // label.
  if (p1 == p2) {
    Point(hdc, p1.x, p1.y, crLine);
    return;
  }
  const double dx = static_cast<double>(p1.x) - p2.x;
  const double dy = static_cast<double>(p1.y) - p2.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  {
    ScopedPen pen(hdc, PS_SOLID, crExtend);
    for (const CPoint& end : {p1, p2}) {
      // The end bar is perpendicular to the line, 8 pixels to each side. For (20, 60) to (120,
      // 60), the first runs from y = 52 to 68, with 68 itself left out.
      Stroke(hdc, RoundHalfUp(end.x - 8 * dy / len), RoundHalfUp(end.y + 8 * dx / len),
             RoundHalfUp(end.x + 8 * dy / len), RoundHalfUp(end.y - 8 * dx / len));
    }
  }
  {
    ScopedPen pen(hdc, PS_SOLID, crLine);
    Stroke(hdc, p1, p2);
    // Inner points of the arrowheads, 8 pixels in from each end.
    const double i1x = p1.x - 8 * dx / len, i1y = p1.y - 8 * dy / len;
    const double i2x = p2.x + 8 * dx / len, i2y = p2.y + 8 * dy / len;
    // For the same line the inner points are x = 28 and x = 112, so the tails of the first head
    // are (28, 55) and (28, 65). On a line shorter than 16 pixels the inner points pass each other
    // and this vector flips, which merely swaps the two tails of a head.
    const double ex = i1x - i2x, ey = i1y - i2y;
    const double m = std::sqrt(ex * ex + ey * ey);
    // At exactly 16 pixels the inner points meet and the heads have no direction.
    if (m > 0.0) {
      const double ax = 5 * ex / m, ay = 5 * ey / m;
      Stroke(hdc, CPoint(RoundHalfUp(i1x - ay), RoundHalfUp(i1y + ax)), p1);
      Stroke(hdc, CPoint(RoundHalfUp(i1x + ay), RoundHalfUp(i1y - ax)), p1);
      Stroke(hdc, CPoint(RoundHalfUp(i2x - ay), RoundHalfUp(i2y + ax)), p2);
      Stroke(hdc, CPoint(RoundHalfUp(i2x + ay), RoundHalfUp(i2y - ax)), p2);
    }
  }
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, crText);
  if (text.empty()) return;
  SIZE extent{};
  // A string view need not be null-terminated, so the length is passed explicitly.
  const int length = static_cast<int>(text.size());
  GetTextExtentPoint32W(hdc, text.data(), length, &extent);
  CPoint origin;
  // An unknown position drops only the label; the line is already drawn.
  if (DimensionLabelOrigin(p1, p2, extent, nTextPos, &origin)) {
    TextOutW(hdc, origin.x, origin.y, text.data(), length);
  }
}

namespace {

// More ticks than this cannot be told apart on any screen; a step that small (or one below
// the precision of the position) would otherwise keep the ruler drawing for ever.
constexpr double kMaxRulerTicks = 100000.0;

void DrawTickLabel(HDC hdc, double value, int x, int y) {
  wchar_t label[64];
  // The result is negative when the text does not fit the buffer, and the label is then skipped.
  const int length = swprintf(label, 64, L"%.2f", value);
  if (length > 0) TextOutW(hdc, x, y, label, length);
}

}  // namespace

BOOL Scale(HDC hdc, COLORREF cr, int x1, int y1, int x2, int y2, double dStep, int nLongEvery,
           double dUnit, BOOL bOpposite, BOOL bLabel) {
  const CPoint p1(x1, y1), p2(x2, y2);
  // Compares squares: 400 is 20 pixels squared, so exactly 20 is accepted.
  if (geometry::SquaredDistance(p1, p2) < 400) return FALSE;
  if (x1 != x2 && y1 != y2) return FALSE;
  const bool horizontal = y1 == y2;
  const double start = horizontal ? x1 : y1;
  const double end = horizontal ? x2 : y2;
  // The negated comparison also rejects NaN. nLongEvery must be positive because it is the divisor
  // that picks the long ticks.
  if (!(dStep > 0.0) || !std::isfinite(dStep) || nLongEvery <= 0) return FALSE;
  if (std::fabs(end - start) / dStep > kMaxRulerTicks) return FALSE;

  const bool labels = bLabel && !bOpposite;
  // The raster mode is changed only on request, so it is saved by hand; no return may be added
  // before it is restored at the end.
  const int previousRop = bOpposite ? SetROP2(hdc, R2_NOT) : 0;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, cr);
  {
    ScopedPen pen(hdc, PS_SOLID, cr);
    Stroke(hdc, p1, p2);
    auto crossStroke = [&](int along, int halfWidth) {
      if (horizontal) {
        Stroke(hdc, along, y1 - halfWidth, along, y1 + halfWidth);
      } else {
        Stroke(hdc, x1 - halfWidth, along, x1 + halfWidth, along);
      }
    };
    crossStroke(horizontal ? x1 : y1, 15);
    crossStroke(horizontal ? x2 : y2, 15);

    const double step = end > start ? dStep : -dStep;
    double pos = start;
    for (long long k = 1;; ++k) {
      pos += step;
      // Running toward larger coordinates, a tick on the far end is left out; running back, it is
      // drawn. With step 10, 20 to 120 gives 9 ticks and 120 to 20 gives 10.
      const bool inside = end > start ? pos < end : pos >= end;
      if (!inside) break;
      // Only the drawn position is rounded. pos keeps its fraction, so from 20 with step 7.5 the
      // ticks fall on 28, 35 and 43 without accumulating rounding.
      const int t = RoundHalfUp(pos);
      const bool isLong = k % nLongEvery == 0;
      crossStroke(t, isLong ? 10 : 5);
      if (isLong && labels) {
        // Counts steps from the start and scales them by dUnit: at 100 on a ruler from 20 with
        // step 20 and unit 1, this is 4.00. It is negative when the ruler runs back.
        const double distance = (pos - start) / dStep * dUnit;
        if (horizontal) {
          DrawTickLabel(hdc, distance, static_cast<int>(pos - 15), y1 + 13);
        } else {
          // Negated so that upward distances read positive, as y grows downward.
          DrawTickLabel(hdc, -distance, x1 - 60, static_cast<int>(pos - 8));
        }
      }
    }
  }
  if (bOpposite) SetROP2(hdc, previousRop);
  return TRUE;
}

}  // namespace drawing
