/*
 * Computes the measuring tools' geometry from integer pixel points, without state kept between
 * calls. Coordinates are widened to doubles, 64 or 128 bits before they are subtracted or
 * multiplied, and real results return to pixels through two rounding functions that share one
 * saturating cast. Extending a segment runs from its two points to a line equation, solved as a
 * small linear system, and from there to two far ends. Clipping first asks whether the segment
 * touches the rectangle and then moves the outlying ends. The calibrated measures scale coordinate
 * differences by the pixel size before taking a length, distance or angle.
 */
#include "PlaneGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace geometry {

namespace {

// Smallest size a pivot may have in SolveLinearSystem. ExtendLineAcrossView uses the same value to
// recognise a coefficient a equal to 1.
constexpr double kPivotThreshold = 1e-7;
// In pixels of path length, not of distance from the line, so long lines tolerate more. For (0,0),
// (100,0), (50,1) the detour is about 0.02 and the points count as a triangle; for (0,0), (200,0),
// (100,1) it is just under 0.01 and they count as a line.
constexpr double kCollinearTolerance = 0.01;

int SaturateTruncated(double v) {
  // NaN has to be caught first: it fails both range tests below and would reach the cast, which is
  // undefined for it and for values beyond int.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);  // truncation toward zero
}

// Right and bottom edges count as inside, unlike in the Windows PtInRect. The rectangle must be
// normalised, with left <= right and top <= bottom.
bool InClosedRect(const CPoint& p, const RECT& rc) {
  return rc.left <= p.x && p.x <= rc.right && rc.top <= p.y && p.y <= rc.bottom;
}

bool StrictlyInside(const CPoint& p, const RECT& rc) {
  return rc.left < p.x && p.x < rc.right && rc.top < p.y && p.y < rc.bottom;
}

// Sign of the turn a -> b -> c; 128-bit so that any two int coordinates are exact.
int Turn(const CPoint& a, const CPoint& b, const CPoint& c) {
  // With y pointing down, a positive sign is a clockwise turn on screen: (0,0), (10,0), (5,3)
  // gives 10*3 - 0*5 = 30, hence 1.
  const __int128 cross =
      static_cast<__int128>(static_cast<long long>(b.x) - a.x) * (static_cast<long long>(c.y) - a.y) -
      static_cast<__int128>(static_cast<long long>(b.y) - a.y) * (static_cast<long long>(c.x) - a.x);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// c lies within the bounding box of a-b (used once c is known to be on their line).
bool WithinBox(const CPoint& a, const CPoint& b, const CPoint& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

// The closed segments p1-p2 and q1-q2 have a point in common.
bool SegmentsMeet(const CPoint& p1, const CPoint& p2, const CPoint& q1, const CPoint& q2) {
  const int d1 = Turn(q1, q2, p1), d2 = Turn(q1, q2, p2);
  const int d3 = Turn(p1, p2, q1), d4 = Turn(p1, p2, q2);
  // Ends strictly on opposite sides, both ways round, mean a true crossing. A zero turn makes a
  // product 0 and falls through to the next test, which handles touching ends, overlapping
  // collinear segments and segments that are a single point.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && WithinBox(q1, q2, p1)) || (d2 == 0 && WithinBox(q1, q2, p2)) ||
         (d3 == 0 && WithinBox(p1, p2, q1)) || (d4 == 0 && WithinBox(p1, p2, q2));
}

double Distance(const CPoint& p1, const CPoint& p2) {
  return std::sqrt(SquaredDistance(p1, p2));
}

// Integer crossing of the segment's line with x = xLine (truncating division). The product
// of two coordinate differences needs up to 66 bits: it is formed in 128.
__int128 YAtX(const CPoint& p1, const CPoint& p2, long long xLine) {
  return p1.y + static_cast<__int128>(xLine - p1.x) * (static_cast<long long>(p2.y) - p1.y) /
                    (static_cast<long long>(p2.x) - p1.x);
}

// The mirror of YAtX, with p1.y != p2.y required.
__int128 XAtY(const CPoint& p1, const CPoint& p2, long long yLine) {
  return p1.x + static_cast<__int128>(yLine - p1.y) * (static_cast<long long>(p2.x) - p1.x) /
                    (static_cast<long long>(p2.y) - p1.y);
}

int Clamped(__int128 v) {
  return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
}

// Moved end points pass through the library's rounding, as every real coordinate does.
CPoint MovedPoint(__int128 x, __int128 y) {
  return CPoint(RoundHalfUp(static_cast<double>(Clamped(x))),
                RoundHalfUp(static_cast<double>(Clamped(y))));
}

}  // namespace

int RoundHalfUp(double v) { return SaturateTruncated(v + 0.5); }

// Subtracting 0.5 below zero makes the rounding symmetric about 0. NaN takes the second branch,
// stays NaN and ends as 0.
int RoundHalfAway(double v) { return SaturateTruncated(v >= 0 ? v + 0.5 : v - 0.5); }

double SquaredDistance(const CPoint& p1, const CPoint& p2) {
  // The first operand is converted before the subtraction, so the difference is formed in double
  // and cannot wrap.
  const double dx = static_cast<double>(p1.x) - p2.x;
  const double dy = static_cast<double>(p1.y) - p2.y;
  return dx * dx + dy * dy;
}

BOOL IsLineInRect(CPoint p1, CPoint p2, RECT rc) {
  // A segment with an end in the rectangle is settled here, including one that lies wholly inside
  // and meets no side. What remains can only touch the rectangle by meeting one of its sides.
  if (InClosedRect(p1, rc) || InClosedRect(p2, rc)) return TRUE;
  const CPoint corners[4] = {CPoint(rc.left, rc.top), CPoint(rc.right, rc.top),
                             CPoint(rc.right, rc.bottom), CPoint(rc.left, rc.bottom)};
  // The corners go round in order, and the modulo joins the last back to the first for the left
  // side.
  for (int i = 0; i < 4; ++i) {
    if (SegmentsMeet(p1, p2, corners[i], corners[(i + 1) % 4])) return TRUE;
  }
  return FALSE;
}

BOOL IsLineTooShort(CPoint p1, CPoint p2, int nMin) {
  // Comparing squares avoids the root. A length equal to the minimum passes: (0,0)-(3,4) with nMin
  // 5 compares 25 < 25 and is not too short.
  return SquaredDistance(p1, p2) < static_cast<double>(nMin) * nMin;
}

BOOL IsPointInALine(CPoint p1, CPoint p2, CPoint p3) {
  if (p1 == p2) return TRUE;
  const double d12 = Distance(p1, p2), d23 = Distance(p2, p3), d13 = Distance(p1, p3);
  // Each sum tests one point as the middle one: p2, then p1, then p3. The order of the arguments
  // therefore does not matter.
  return std::fabs(d12 + d23 - d13) < kCollinearTolerance ||
         std::fabs(d13 + d12 - d23) < kCollinearTolerance ||
         std::fabs(d23 + d13 - d12) < kCollinearTolerance;
}

CString FloatToString(double dValue, int nDigits) {
  // A precision outside what printf can express would make the format itself invalid.
  nDigits = std::clamp(nDigits, 0, 30);
  CString format;
  // The doubled percent sign leaves a literal one, so 2 digits build "%.2f" and 3.14159 becomes
  // "3.14".
  format.Format(L"%%.%df", nDigits);
  CString text;
  text.Format(format, dValue);
  return text;
}

BOOL FindCircleCentre(CPoint p1, CPoint p2, CPoint p3, double* pX, double* pY, double* pRadius) {
  if (IsPointInALine(p1, p2, p3)) return FALSE;

  // Neither chord may be horizontal: its perpendicular bisector would have no slope.
  CPoint a = p1, b = p2, c = p3;
  // The three points are reordered so that both chords, a-b and b-c, change in y. This always
  // works after the collinearity test, since the third point cannot share the height of the other
  // two.
  if (p1.y == p2.y) {
    b = p3;
    c = p2;
  } else if (p2.y == p3.y) {
    a = p2;
    b = p1;
  }
  // Sums and differences of coordinates are taken in doubles: in ints they wrap for points
  // far apart.
  const double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
  // Each bisector is y = m + k*x, with k the negative reciprocal of the chord's slope and m chosen
  // to pass through its midpoint. For (0,0), (10,0), (0,10) the reordered chords give k1 = 0, m1 =
  // 5, k2 = 1, m2 = 0, so the centre is (5, 5) and the radius about 7.07.
  const double k1 = -(bx - ax) / (by - ay);
  const double m1 = (ay + by) / 2.0 - k1 * (ax + bx) / 2.0;
  const double k2 = -(cx - bx) / (cy - by);
  const double m2 = (by + cy) / 2.0 - k2 * (bx + cx) / 2.0;
  const double x = (m2 - m1) / (k1 - k2);
  const double y = m1 + k1 * x;
  // Points that only just pass the collinearity tolerance put the centre out of reach.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > INT_MAX ||
      std::fabs(y) > INT_MAX) {
    return FALSE;
  }
  // Outputs are optional and written only once the centre has been accepted, so FALSE leaves them
  // as they were.
  if (pX) *pX = x;
  if (pY) *pY = y;
  if (pRadius) *pRadius = std::hypot(x - p1.x, y - p1.y);
  return TRUE;
}

BOOL FindCircle1(CPoint p1, CPoint p2, CPoint p3, CPoint* pCentre, double* pRadius) {
  double x = 0.0, y = 0.0;
  if (!FindCircleCentre(p1, p2, p3, &x, &y, pRadius)) return FALSE;
  if (pCentre) *pCentre = CPoint(RoundHalfUp(x), RoundHalfUp(y));
  return TRUE;
}

BOOL FindCircle2(CPoint p1, CPoint p2, CPoint* pCentre, double* pRadius) {
  if (p1 == p2) return FALSE;
  // The two points are the ends of a diameter. The sum is taken in 64 bits, and halving truncates
  // toward zero: (0,0)-(5,0) gives the centre (2, 0) while the radius stays 2.5.
  const long long cx = (static_cast<long long>(p1.x) + p2.x) / 2;
  const long long cy = (static_cast<long long>(p1.y) + p2.y) / 2;
  if (pCentre) *pCentre = CPoint(static_cast<int>(cx), static_cast<int>(cy));
  if (pRadius) *pRadius = 0.5 * Distance(p1, p2);
  return TRUE;
}

CPoint FindPlumbPoint(CPoint p1, CPoint p2, CPoint p3) {
  if (p1 == p2) return p1;
  // t is the foot's place along p1-p2, obtained from squared distances alone. For (0,0), (10,0)
  // and p3 = (3,4) it is (25 - 65) / 200 + 0.5 = 0.3, so the foot is (3, 0). It is not limited to
  // 0..1, so the foot may lie beyond either end.
  const double t = (SquaredDistance(p1, p3) - SquaredDistance(p2, p3)) /
                       (2.0 * SquaredDistance(p1, p2)) +
                   0.5;
  return CPoint(RoundHalfUp(static_cast<double>(p2.x - static_cast<long long>(p1.x)) * t + p1.x),
                RoundHalfUp(static_cast<double>(p2.y - static_cast<long long>(p1.y)) * t + p1.y));
}

double FindLineLentch(CPoint p1, CPoint p2) { return Distance(p1, p2); }

BOOL ReviseLineInRect(RECT rc, CPoint* p1, CPoint* p2) {
  if (!p1 || !p2) return FALSE;
  if (!IsLineInRect(*p1, *p2, rc)) return FALSE;
  if (StrictlyInside(*p1, rc) && StrictlyInside(*p2, rc)) return TRUE;

  // Copies keep the original line, since the crossings of both ends must come from it and not from
  // an end already moved.
  const CPoint a = *p1, b = *p2;
  __int128 yL, yR, xT, xB;
  if (a.x == b.x) {
    yL = rc.top;
    yR = rc.bottom;
  } else {
    yL = YAtX(a, b, rc.left);
    yR = YAtX(a, b, rc.right);
  }
  if (a.y == b.y) {
    xT = rc.left;
    xB = rc.right;
  } else {
    xT = XAtY(a, b, rc.top);
    xB = XAtY(a, b, rc.bottom);
  }

  // Moves an end that lies beyond the left or right side. If the line crosses that side's x above
  // or below the rectangle, the end goes to the top or bottom crossing instead. With rc 0..100
  // both ways, (-10,-60)-(50,60) reaches x = 0 at y = -40, so the first end moves to (20, 0).
  auto moveOntoSide = [&](CPoint* p, __int128 ySide, long long xSide) {
    if (ySide < rc.top) {
      *p = MovedPoint(xT, rc.top);
    } else if (rc.top < ySide && ySide < rc.bottom) {
      *p = MovedPoint(xSide, ySide);
    } else if (ySide > rc.bottom) {
      *p = MovedPoint(xB, rc.bottom);
    }
  };
  for (CPoint* p : {p1, p2}) {
    if (InClosedRect(*p, rc)) continue;
    if (p->x < rc.left) moveOntoSide(p, yL, rc.left);
    if (rc.left < p->x && p->x < rc.right) {
      if (p->y < rc.top) {
        *p = MovedPoint(xT, rc.top);
      } else if (p->y > rc.bottom) {
        *p = MovedPoint(xB, rc.bottom);
      }
    }
    if (p->x > rc.right) moveOntoSide(p, yR, rc.right);
  }
  return TRUE;
}

BOOL ReviseRect(CPoint* p1, CPoint* p2, int left, int top, int right, int bottom) {
  if (!p1 || !p2) return FALSE;
  const int minx = std::min<int>(p1->x, p2->x), maxx = std::max<int>(p1->x, p2->x);
  const int miny = std::min<int>(p1->y, p2->y), maxy = std::max<int>(p1->y, p2->y);
  const CPoint first(std::max(left, minx), std::max(top, miny));
  const CPoint second(std::min(right, maxx), std::min(bottom, maxy));
  auto inBounds = [&](long long x, long long y) {
    return left <= x && x < right && top <= y && y < bottom;
  };
  // The corners, each taken one pixel inward, must fall within the half-open bounds. That also
  // rejects a rectangle lying wholly outside, where the minimum and maximum have crossed over. The
  // 64-bit literals keep the step from wrapping at the int limits.
  if (!inBounds(first.x + 1LL, first.y + 1LL) || !inBounds(second.x - 1LL, second.y - 1LL)) {
    return FALSE;
  }
  if (first.x == second.x || first.y == second.y) return FALSE;
  *p1 = first;
  *p2 = second;
  return TRUE;
}

void ReviseCircle(CPoint* pCentre, double* pRadius, int x, int y, double dRadius, int nTolerance) {
  if (!pCentre || !pRadius) return;
  const double r = *pRadius;
  const double dist = std::hypot(static_cast<double>(pCentre->x) - x,
                                 static_cast<double>(pCentre->y) - y);
  // The circle's farthest and nearest reach from (x, y) must both stay within the tolerance of
  // dRadius. With dRadius 50 and tolerance 5, a radius of 52 is kept at distance 2 (54 and 50) but
  // replaced at distance 4, where 56 exceeds 55.
  const bool insideRing = r + dist <= dRadius + nTolerance && r - dist >= dRadius - nTolerance;
  if (!insideRing) {
    *pCentre = CPoint(x, y);
    *pRadius = dRadius;
  }
}

BOOL LineEquationFromPoints(CPoint p1, CPoint p2, double* a, double* b, double* c) {
  if (p1 == p2) {
    *a = 0.0;
    *b = 1.0;
    *c = p1.y;
    return FALSE;
  }
  // The coordinate that changes more becomes the first column, which keeps the remaining
  // coefficient between -1 and 1. A 45 degree line is not steep and takes b = 1.
  const bool steep = std::abs(static_cast<long long>(p1.x) - p2.x) <
                     std::abs(static_cast<long long>(p1.y) - p2.y);
  // Steep: b*y - c = -x; otherwise: a*x - c = -y.
  double m[2][3];
  if (steep) {
    m[0][0] = p1.y; m[0][1] = -1.0; m[0][2] = -p1.x;
    m[1][0] = p2.y; m[1][1] = -1.0; m[1][2] = -p2.x;
  } else {
    m[0][0] = p1.x; m[0][1] = -1.0; m[0][2] = -p1.y;
    m[1][0] = p2.x; m[1][1] = -1.0; m[1][2] = -p2.y;
  }
  // For (0,0), (10,5) the rows are 0, -1, 0 and 10, -1, -5. The solver swaps them to get a usable
  // pivot and yields a = -0.5, c = 0, that is y = x / 2.
  SolveLinearSystem(&m[0][0], 2);
  const double first = m[0][2] / m[0][0];
  const double second = m[1][2] / m[1][1];
  if (steep) {
    *a = 1.0;
    *b = first;
  } else {
    *a = first;
    *b = 1.0;
  }
  *c = second;
  return TRUE;
}

BOOL SolveLinearSystem(double* matrix, int n) {
  if (n < 1 || !matrix) return FALSE;
  const int cols = n + 1;
  auto at = [&](int r, int c) -> double& { return matrix[r * cols + c]; };

  // Takes the first row whose leading entry is large enough, not the largest one.
  int pivot = -1;
  for (int r = 0; r < n; ++r) {
    if (std::fabs(at(r, 0)) > kPivotThreshold) {
      pivot = r;
      break;
    }
  }
  if (pivot < 0) return FALSE;
  if (pivot != 0) {
    for (int c = 0; c < cols; ++c) std::swap(at(0, c), at(pivot, c));
  }

  for (int r = 1; r < n; ++r) {
    if (at(r, 0) == 0.0) continue;
    // The leading entry is a factor for the whole row, so it is cleared after this loop and not
    // within it. The rows 2, 1, 5 and 1, 3, 10 turn the second into 0, 2.5, 7.5.
    for (int c = 1; c <= n; ++c) at(r, c) -= at(0, c) * at(r, 0) / at(0, 0);
    at(r, 0) = 0.0;
  }

  // A single row of n = 1 has nothing left to eliminate: the solver needs n >= 2.
  if (n == 1) return FALSE;
  // With three or more unknowns the lower rows form a system of their own with one fewer. It is
  // copied out because its rows are shorter and the recursion expects them packed; a failure there
  // leaves this matrix partly reduced.
  if (n - 1 != 1) {
    std::vector<double> rest(static_cast<size_t>(n - 1) * n);
    for (int r = 1; r < n; ++r)
      for (int c = 1; c <= n; ++c) rest[(r - 1) * n + (c - 1)] = at(r, c);
    if (!SolveLinearSystem(rest.data(), n - 1)) return FALSE;
    for (int r = 1; r < n; ++r)
      for (int c = 1; c <= n; ++c) at(r, c) = rest[(r - 1) * n + (c - 1)];
  }

  for (int k = 1; k < n; ++k) {
    const double d = at(k, k);
    if (std::fabs(d) >= kPivotThreshold) {
      // The rows below are diagonal by now, so unknown k is at(k, n) / d and its share can be
      // taken from the first row. In the example 5 - 7.5 * 1 / 2.5 = 2, giving the unknowns 1 and
      // 3.
      at(0, n) -= at(k, n) * at(0, k) / d;
      at(0, k) = 0.0;
    }
  }
  return std::fabs(at(n - 1, n - 1)) >= kPivotThreshold ? TRUE : FALSE;
}

void ExtendLineAcrossView(double a, double b, double c, CPoint* pEnd1, CPoint* pEnd2) {
  // With a = 1 the line is solved for x at the top and bottom limits, otherwise for y at the left
  // and right ones, which needs b != 0. For -0.5x + y = 0 the ends are (-10, -5) and (12810,
  // 6405).
  if (std::fabs(a - 1.0) < kPivotThreshold) {
    *pEnd1 = CPoint(RoundHalfAway((c - kViewMinY * b) / a), kViewMinY);
    *pEnd2 = CPoint(RoundHalfAway((c - kViewMaxY * b) / a), kViewMaxY);
  } else {
    *pEnd1 = CPoint(kViewMinX, RoundHalfAway((c - kViewMinX * a) / b));
    *pEnd2 = CPoint(kViewMaxX, RoundHalfAway((c - kViewMaxX * a) / b));
  }
}

void ExtendSegmentAcrossView(CPoint* p1, CPoint* p2) {
  double a, b, c;
  if (!LineEquationFromPoints(*p1, *p2, &a, &b, &c)) return;
  // The first end lands on the lower limit of x or y whatever the order of the points, so the
  // segment's direction may be reversed.
  ExtendLineAcrossView(a, b, c, p1, p2);
}

double ArcSweepAngle(double cx, double cy, double r, CPoint start, CPoint end) {
  // A circle without a radius has no angles.
  if (!(r > 0.0)) return 0.0;
  auto angleOf = [&](const CPoint& p) {
    // Pixel points are rounded and may lie slightly off the circle; the clamp keeps asin defined.
    // Using cy - p.y makes up positive although y grows downward.
    const double s = std::clamp((cy - p.y) / r, -1.0, 1.0);
    double theta = std::asin(s);
    // asin covers just the right half, so a point left of the centre is mirrored across the
    // vertical, keeping its sign.
    if (p.x < cx) theta = theta >= 0 ? kPi - theta : -kPi - theta;
    return theta;
  };
  double sweep = angleOf(end) - angleOf(start);
  // A negative difference means the arc passes the cut at pi. From the topmost point to the
  // rightmost, 0 - pi/2 becomes 3 pi/2.
  if (sweep < 0) sweep += kTwoPi;
  return sweep;
}

double CalibratedLength(CPoint a, CPoint b, double dUnitX, double dUnitY) {
  const double dx = (static_cast<double>(a.x) - b.x) * dUnitX;
  const double dy = (static_cast<double>(a.y) - b.y) * dUnitY;
  return std::sqrt(dx * dx + dy * dy);
}

double CalibratedDistanceFromLine(CPoint s, CPoint e, CPoint p, double dUnitX, double dUnitY) {
  const double ex = (static_cast<double>(e.x) - s.x) * dUnitX;
  const double ey = (static_cast<double>(e.y) - s.y) * dUnitY;
  const double px = (static_cast<double>(p.x) - s.x) * dUnitX;
  const double py = (static_cast<double>(p.y) - s.y) * dUnitY;
  const double length = std::hypot(ex, ey);
  if (length == 0.0) return std::hypot(px, py);
  // The cross product is the area of the parallelogram on the two vectors; divided by the base it
  // leaves the height.
  return std::fabs(ex * py - ey * px) / length;
}

void CalibratedFootOnLine(CPoint s, CPoint e, CPoint p, double dUnitX, double dUnitY, double* pX,
                          double* pY) {
  const double dx = static_cast<double>(e.x) - s.x, dy = static_cast<double>(e.y) - s.y;
  const double ex = dx * dUnitX, ey = dy * dUnitY;
  const double px = (static_cast<double>(p.x) - s.x) * dUnitX;
  const double py = (static_cast<double>(p.y) - s.y) * dUnitY;
  const double squared = ex * ex + ey * ey;
  // Scaling is linear: the foot's place along the line is the same before and after.
  const double t = squared > 0.0 ? (ex * px + ey * py) / squared : 0.0;
  *pX = s.x + t * dx;
  *pY = s.y + t * dy;
}

double ScaledAngleDegrees(double ux, double uy, double vx, double vy, double unitX,
                          double unitY) {
  const double sux = ux * unitX, suy = uy * unitY;
  const double svx = vx * unitX, svy = vy * unitY;
  // Without this test an arm of no length would reach atan2(0, 0) and come out as a plausible 0
  // degrees.
  if ((sux == 0.0 && suy == 0.0) || (svx == 0.0 && svy == 0.0)) return std::nan("");
  const double cross = sux * svy - suy * svx;
  const double dot = sux * svx + suy * svy;
  // The angle between the arms is unsigned: 0 to 180.
  return RadiansToDegrees(std::atan2(std::fabs(cross), dot));
}

double EllipsePerimeter(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b) || a < 0.0 || b < 0.0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (a < b) std::swap(a, b);
  // A circle keeps the library's own 2 pi r; a flat ellipse is its major axis run twice.
  if (a == b) return kTwoPi * a;
  if (b == 0.0) return 4.0 * a;
  // C = 2 pi (a^2 - sum 2^(n-1) c_n^2) / M(a, b), with c_0^2 = a^2 - b^2 and
  // c_(n+1) = (a_n - b_n) / 2; the terms vanish quadratically.
  double an = a, bn = b;
  // Starts with the n = 0 term, whose weight is one half; the loop adds the others with weights 1,
  // 2, 4 and so on.
  double sum = 0.5 * (a * a - b * b);
  double weight = 1.0;
  for (int i = 0; i < 64; ++i) {
    // c, next and bn all need the old an, so an is replaced last. For axes 5 and 3 the first pass
    // gives c = 1, an = 4 and sum = 9, and the final perimeter is about 25.527.
    const double c = 0.5 * (an - bn);
    const double next = 0.5 * (an + bn);
    bn = std::sqrt(an * bn);
    an = next;
    sum += weight * c * c;
    weight *= 2.0;
    if (c <= an * 1e-17) break;
  }
  return kTwoPi * (a * a - sum) / an;
}

BOOL IntersectLines(CPoint p1, CPoint p2, CPoint p3, CPoint p4, double* pX, double* pY) {
  if (p1 == p2 || p3 == p4) return FALSE;
  const double d1x = static_cast<double>(p2.x) - p1.x, d1y = static_cast<double>(p2.y) - p1.y;
  const double d2x = static_cast<double>(p4.x) - p3.x, d2y = static_cast<double>(p4.y) - p3.y;
  const double cross = d1x * d2y - d1y * d2x;
  // Integer differences make the exact comparison with 0 meaningful for ordinary pixel
  // coordinates.
  if (cross == 0.0) return FALSE;
  const double ex = static_cast<double>(p3.x) - p1.x, ey = static_cast<double>(p3.y) - p1.y;
  // t is measured along p1-p2 and may fall outside 0..1, as the lines are infinite. For
  // (0,0)-(10,0) and (5,-5)-(5,5) it is 50 / 100 = 0.5, the point (5, 0).
  const double t = (ex * d2y - ey * d2x) / cross;
  *pX = p1.x + t * d1x;
  *pY = p1.y + t * d1y;
  return TRUE;
}

}  // namespace geometry
