#pragma once
// Plane geometry of the measuring tools: pure functions on integer pixel points, lines and
// circles. Used by the tools, the drawing primitives and the calibration tool; the exported
// QV_DrawTool_* forms wrap the same functions.

#include <framework/framework.h>
#include <windows.h>

namespace geometry {

// The library keeps pi to ten significant digits; every angle is computed from this value.
inline constexpr double kPi = 3.141592654;
inline constexpr double kTwoPi = 6.283185308;
inline constexpr double kDegreesPerRadian = 180.0 / kPi;

// Every angle the library shows in degrees is converted here, by its own pi above, so that
// all tools agree to the last digit.
inline double RadiansToDegrees(double radians) { return radians * kDegreesPerRadian; }

// Ends of a line extended across any view.
inline constexpr int kViewMinX = -10;
inline constexpr int kViewMaxX = 12810;
inline constexpr int kViewMinY = -10;
inline constexpr int kViewMaxY = 10250;

// trunc(v + 0.5): 2.5 -> 3, -2.5 -> -2. Values beyond the int range saturate and NaN gives 0,
// so a bad real never turns into an arbitrary pixel.
int RoundHalfUp(double v);
// trunc(v + 0.5) for v >= 0, trunc(v - 0.5) otherwise: 2.5 -> 3, -2.5 -> -3.
int RoundHalfAway(double v);

// Squared distance of two points, in doubles: exact for every distance a picture can hold,
// and no overflow for points at the ends of the int range.
double SquaredDistance(const CPoint& p1, const CPoint& p2);

BOOL IsLineInRect(CPoint p1, CPoint p2, RECT rc);
BOOL IsLineTooShort(CPoint p1, CPoint p2, int nMin);
BOOL IsPointInALine(CPoint p1, CPoint p2, CPoint p3);
CString FloatToString(double dValue, int nDigits);
// The circle through three points: its centre unrounded and its radius. FALSE when the points
// lie on one line or the centre is beyond the int range.
BOOL FindCircleCentre(CPoint p1, CPoint p2, CPoint p3, double* pX, double* pY, double* pRadius);
// The same circle with its centre rounded to a pixel (the radius stays the exact one).
BOOL FindCircle1(CPoint p1, CPoint p2, CPoint p3, CPoint* pCentre, double* pRadius);
BOOL FindCircle2(CPoint p1, CPoint p2, CPoint* pCentre, double* pRadius);
CPoint FindPlumbPoint(CPoint p1, CPoint p2, CPoint p3);
double FindLineLentch(CPoint p1, CPoint p2);
BOOL ReviseLineInRect(RECT rc, CPoint* p1, CPoint* p2);
BOOL ReviseRect(CPoint* p1, CPoint* p2, int left, int top, int right, int bottom);
void ReviseCircle(CPoint* pCentre, double* pRadius, int x, int y, double dRadius, int nTolerance);

// a*x + b*y = c through two points, with a = 1 for lines steeper than 45 degrees and b = 1
// otherwise. Equal points define no line: FALSE, and the outputs describe the horizontal
// line through the point.
BOOL LineEquationFromPoints(CPoint p1, CPoint p2, double* a, double* b, double* c);

// Gaussian elimination of n rows of n + 1 doubles (coefficients, then right-hand side), in
// place. On success the matrix is diagonal and unknown i is m[i][n] / m[i][i].
BOOL SolveLinearSystem(double* matrix, int n);

// Two points of the line a*x + b*y = c far outside any picture.
void ExtendLineAcrossView(double a, double b, double c, CPoint* pEnd1, CPoint* pEnd2);

// Replaces p1 and p2 by the ends of their line extended across the view; equal points are
// left as they are.
void ExtendSegmentAcrossView(CPoint* p1, CPoint* p2);

// Counter-clockwise turn on screen (y down) from start to end around the centre, in [0, 2 pi).
double ArcSweepAngle(double cx, double cy, double r, CPoint start, CPoint end);

// Measures on the object. A pixel is dUnitX wide and dUnitY high, so every length, distance
// and angle is taken after scaling the x and y differences by them: with dUnitX != dUnitY a
// perpendicular or an angle in pixel space is not one on the object.

// sqrt(dx^2 unitX^2 + dy^2 unitY^2) between two points (squares in doubles: exact for any
// picture, and no wrap-around for far points).
double CalibratedLength(CPoint a, CPoint b, double dUnitX, double dUnitY);

// Distance of p from the infinite line through s and e, with the three points scaled first.
// Equal s and e define no line: the distance to s.
double CalibratedDistanceFromLine(CPoint s, CPoint e, CPoint p, double dUnitX, double dUnitY);

// The foot of the perpendicular from p on the line through s and e, taken on the object (the
// perpendicular whose calibrated length is CalibratedDistanceFromLine), unrounded, in the
// points' own coordinates. Equal s and e: s.
void CalibratedFootOnLine(CPoint s, CPoint e, CPoint p, double dUnitX, double dUnitY, double* pX,
                          double* pY);

// The angle in degrees, 0 to 180, between two arms given as picture vectors (ux, uy) and
// (vx, vy), measured on the object: each arm is first scaled by the pixel size (unitX along x,
// unitY along y), so that pixels that are not square give the object's true angle. Computed
// as atan2 of the scaled arms' cross and dot products, in the library's degrees. NaN when an
// arm has no length after scaling or a value is not a number: such an angle does not exist.
double ScaledAngleDegrees(double ux, double uy, double vx, double vy, double unitX, double unitY);

// Perimeter of the ellipse with semi-axes a and b (either order), by the arithmetic-geometric
// mean; 2 pi a for a circle. NaN for a negative or non-finite axis.
double EllipsePerimeter(double a, double b);

// The point where the line through p1 and p2 meets the line through p3 and p4, unrounded.
// FALSE, outputs untouched, when either pair is one point or the lines are parallel.
BOOL IntersectLines(CPoint p1, CPoint p2, CPoint p3, CPoint p4, double* pX, double* pY);

}  // namespace geometry
