// Plane geometry through the library's exports (and, for the functions the library keeps to
// itself, through the geometry module directly).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "api/GeometryApi.h"
#include "geometry/PlaneGeometry.h"

namespace {

constexpr HTOOLOBJECT kToken{nullptr, kToolKindDrawTool};
const CPoint kUntouched(-777, -777);
constexpr double kUntouchedRadius = -1.0;
constexpr double kTruePi = 3.14159265358979323846;

struct CircleCase {
  CPoint p1, p2, p3;
  BOOL found;
  CPoint centre;
  double radius;
};

class FindCircle1Test : public ::testing::TestWithParam<CircleCase> {};

TEST_P(FindCircle1Test, CentreIsRoundedAndRadiusIsMeasuredToTheFirstPoint) {
  const CircleCase& c = GetParam();
  CPoint centre = kUntouched;
  double radius = kUntouchedRadius;
  EXPECT_EQ(c.found, QV_DrawTool_FindCircle1(kToken, c.p1, c.p2, c.p3, &centre, &radius));
  EXPECT_EQ(c.centre, centre);
  EXPECT_NEAR(c.radius, radius, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindCircle1Test,
    ::testing::Values(
        // y1 = y2: the points are taken in the order (p1, p3, p2).
        CircleCase{{0, 0}, {10, 0}, {5, 5}, TRUE, {5, 0}, 5.0},
        CircleCase{{0, 0}, {6, 0}, {0, 8}, TRUE, {3, 4}, 5.0},
        // y2 = y3: the order (p2, p1, p3).
        CircleCase{{0, 0}, {10, 10}, {0, 10}, TRUE, {5, 5}, std::sqrt(50.0)},
        CircleCase{{0, 0}, {0, 10}, {5, 5}, TRUE, {0, 5}, 5.0},
        // Real centre (1.5, 1.5) rounds up; (-1.5, -1.5) rounds toward zero; the radius is
        // measured from the real centre.
        CircleCase{{0, 0}, {3, 0}, {0, 3}, TRUE, {2, 2}, std::sqrt(4.5)},
        CircleCase{{0, 0}, {-3, 0}, {0, -3}, TRUE, {-1, -1}, std::sqrt(4.5)},
        // Degenerate: collinear, two equal points, all equal.
        CircleCase{{0, 0}, {10, 0}, {5, 0}, FALSE, kUntouched, kUntouchedRadius},
        CircleCase{{0, 0}, {10, 10}, {30, 30}, FALSE, kUntouched, kUntouchedRadius},
        CircleCase{{3, 3}, {3, 3}, {8, 1}, FALSE, kUntouched, kUntouchedRadius},
        CircleCase{{4, 4}, {4, 4}, {4, 4}, FALSE, kUntouched, kUntouchedRadius},
        // Differences and sums of far points leave the int range: the real centre is
        // (-0.5, -0.5).
        CircleCase{{INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MAX}, TRUE, {0, 0},
                   std::hypot(2147483647.5, 0.5)}));

TEST(FindCircle2Test, CentreByIntegerHalvingRadiusHalfTheDiameter) {
  struct Case {
    CPoint p1, p2;
    BOOL found;
    CPoint centre;
    double radius;
  } cases[] = {
      {{0, 0}, {3, 0}, TRUE, {1, 0}, 1.5},
      {{-3, 0}, {0, 0}, TRUE, {-1, 0}, 1.5},  // -3 / 2 truncates toward zero
      {{0, 0}, {6, 8}, TRUE, {3, 4}, 5.0},
      {{7, 7}, {7, 7}, FALSE, kUntouched, kUntouchedRadius},
  };
  for (const Case& c : cases) {
    CPoint centre = kUntouched;
    double radius = kUntouchedRadius;
    EXPECT_EQ(c.found, QV_DrawTool_FindCircle2(kToken, c.p1, c.p2, &centre, &radius));
    EXPECT_EQ(c.centre, centre);
    EXPECT_DOUBLE_EQ(c.radius, radius);
  }
}

TEST(CollinearityTest, ToleranceOfOneHundredthOnTheDistanceSums) {
  struct Case {
    CPoint p1, p2, p3;
    BOOL collinear;
  } cases[] = {
      {{0, 0}, {10, 0}, {5, 0}, TRUE},
      {{0, 0}, {10, 0}, {20, 0}, TRUE},     // third point beyond the second
      {{0, 0}, {10, 10}, {-7, -7}, TRUE},   // third point before the first
      {{2, 2}, {2, 2}, {9, -4}, TRUE},      // equal first points
      {{0, 0}, {10, 0}, {5, 1}, FALSE},
      // d13 + d23 - d12 = 2 sqrt(500^2 + 9) - 1000 = 0.018: outside the tolerance.
      {{0, 0}, {1000, 0}, {500, 3}, FALSE},
      // 2 sqrt(500^2 + 4) - 1000 = 0.008: inside it.
      {{0, 0}, {1000, 0}, {500, 2}, TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.collinear, QV_DrawTool_IsPointInALine(kToken, c.p1, c.p2, c.p3))
        << c.p3.x << "," << c.p3.y;
  }
}

TEST(FindPlumbPointTest, FootMayLieBeyondEitherEnd) {
  struct Case {
    CPoint p1, p2, p3, foot;
  } cases[] = {
      {{0, 0}, {10, 0}, {15, 7}, {15, 0}},   // beyond p2
      // Before p1; the library's rounding trunc(-4 + 0.5) gives -3.
      {{0, 0}, {0, 10}, {-3, -4}, {0, -3}},
      {{0, 0}, {10, 10}, {10, 0}, {5, 5}},
      {{0, 0}, {3, 1}, {1, 1}, {1, 0}},      // real foot (1.2, 0.4)
      {{4, 5}, {4, 5}, {9, 9}, {4, 5}},      // equal ends: the first point
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.foot, QV_DrawTool_FindPlumbPoint(kToken, c.p1, c.p2, c.p3));
  }
}

TEST(LengthTest, LineLengthAndShortness) {
  EXPECT_DOUBLE_EQ(5.0, QV_DrawTool_FindLineLentch(kToken, CPoint(0, 0), CPoint(3, 4)));
  EXPECT_DOUBLE_EQ(5.0, QV_DrawTool_FindLineLentch(kToken, CPoint(-1, -1), CPoint(2, 3)));
  EXPECT_DOUBLE_EQ(0.0, QV_DrawTool_FindLineLentch(kToken, CPoint(8, 8), CPoint(8, 8)));

  EXPECT_FALSE(QV_DrawTool_IsLineTooShort(kToken, CPoint(0, 0), CPoint(6, 8), 10));  // 100
  EXPECT_TRUE(QV_DrawTool_IsLineTooShort(kToken, CPoint(0, 0), CPoint(6, 7), 10));   // 85
  EXPECT_FALSE(QV_DrawTool_IsLineTooShort(kToken, CPoint(3, 3), CPoint(3, 3), 0));
  // Squares of far-apart points do not wrap around.
  EXPECT_FALSE(QV_DrawTool_IsLineTooShort(kToken, CPoint(-1000000000, 0),
                                          CPoint(1000000000, 0), 10));
  EXPECT_NEAR(4294967293.0,
              QV_DrawTool_FindLineLentch(kToken, CPoint(INT_MIN + 1, 0), CPoint(INT_MAX - 1, 0)),
              1e-3);
}

TEST(IsLineInRectTest, SegmentMeetsClosedRectangle) {
  struct Case {
    CPoint p1, p2;
    RECT rc;
    BOOL meets;
  } cases[] = {
      {{15, 15}, {100, 100}, {10, 10, 20, 20}, TRUE},  // one end inside
      {{20, 20}, {90, 90}, {10, 10, 20, 20}, TRUE},    // one end on the corner
      {{15, 0}, {15, 30}, {10, 10, 20, 20}, TRUE},     // crosses vertically
      {{0, 15}, {30, 15}, {10, 10, 20, 20}, TRUE},     // crosses horizontally
      {{0, 0}, {30, 30}, {10, 10, 20, 20}, TRUE},      // diagonal through
      {{0, 35}, {30, 5}, {10, 10, 20, 20}, TRUE},      // other diagonal through
      {{0, 40}, {40, 0}, {10, 10, 20, 20}, TRUE},      // touches the corner (20, 20)
      {{0, 20}, {40, 60}, {10, 10, 20, 20}, FALSE},    // passes below-left
      {{0, 0}, {100, 100}, {90, 0, 95, 5}, FALSE},     // rectangle in the box, off the line
      {{0, 100}, {100, 0}, {90, 0, 95, 5}, TRUE},      // the same box, the other diagonal
      {{15, 0}, {15, 5}, {10, 10, 20, 20}, FALSE},     // stops short
      {{0, 0}, {5, 40}, {10, 10, 20, 20}, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.meets, QV_DrawTool_IsLineInRect(kToken, c.p1, c.p2, c.rc))
        << "(" << c.p1.x << "," << c.p1.y << ")-(" << c.p2.x << "," << c.p2.y << ")";
  }
}

TEST(ReviseLineInRectTest, EndsAreClippedOntoTheSides) {
  const RECT rc{0, 0, 100, 100};
  struct Case {
    CPoint p1, p2;
    BOOL ok;
    CPoint r1, r2;
  } cases[] = {
      {{10, 10}, {90, 80}, TRUE, {10, 10}, {90, 80}},        // inside: unchanged
      {{-50, 50}, {150, 50}, TRUE, {0, 50}, {100, 50}},      // horizontal
      {{50, -20}, {50, 130}, TRUE, {50, 0}, {50, 100}},      // vertical
      {{-10, 20}, {50, 80}, TRUE, {0, 30}, {50, 80}},        // through the left side
      {{-10, -30}, {30, 50}, TRUE, {5, 0}, {30, 50}},        // left of it, above: the top side
      {{130, 50}, {50, 50}, TRUE, {100, 50}, {50, 50}},      // through the right side
      {{200, 200}, {300, 300}, FALSE, {200, 200}, {300, 300}},
  };
  for (const Case& c : cases) {
    CPoint p1 = c.p1, p2 = c.p2;
    EXPECT_EQ(c.ok, QV_DrawTool_ReviseLineInRect(kToken, rc, &p1, &p2));
    EXPECT_EQ(c.r1, p1);
    EXPECT_EQ(c.r2, p2);
  }
}

TEST(ReviseLineInRectTest, CrossingsOfFarEndsNeedMoreThanSixtyFourBits) {
  // The diagonal y = x between the ends of the int range: its crossings with x = 100 and
  // y = 50 multiply two differences of about 2^32.
  const RECT rc{0, -50, 100, 50};
  struct Case {
    CPoint p1, p2;
    BOOL ok;
    CPoint r1, r2;
  } cases[] = {
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, TRUE, {0, 0}, {50, 50}},
      {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, TRUE, {50, 50}, {0, 0}},
  };
  for (const Case& c : cases) {
    CPoint p1 = c.p1, p2 = c.p2;
    EXPECT_EQ(c.ok, QV_DrawTool_ReviseLineInRect(kToken, rc, &p1, &p2));
    EXPECT_EQ(c.r1, p1);
    EXPECT_EQ(c.r2, p2);
  }
}

TEST(ReviseRectTest, CornersOrderedAndClipped) {
  struct Case {
    CPoint p1, p2;
    BOOL ok;
    CPoint r1, r2;
  } cases[] = {
      {{50, 60}, {10, 20}, TRUE, {10, 20}, {50, 60}},
      {{-10, 150}, {150, -10}, TRUE, {0, 0}, {100, 100}},
      {{10, 10}, {10, 50}, FALSE, {10, 10}, {10, 50}},        // no width
      {{200, 200}, {300, 300}, FALSE, {200, 200}, {300, 300}},
      {{99, 10}, {150, 50}, FALSE, {99, 10}, {150, 50}},      // clipped to one pixel column
  };
  for (const Case& c : cases) {
    CPoint p1 = c.p1, p2 = c.p2;
    EXPECT_EQ(c.ok, QV_DrawTool_ReviseRect(kToken, &p1, &p2, 0, 0, 100, 100));
    EXPECT_EQ(c.r1, p1);
    EXPECT_EQ(c.r2, p2);
  }
}

TEST(ReviseCircleTest, KeptInsideTheToleranceRingElseReplaced) {
  struct Case {
    CPoint centre;
    double radius;
    int x, y;
    double newRadius;
    int tolerance;
    CPoint resultCentre;
    double resultRadius;
  } cases[] = {
      {{50, 50}, 10.0, 50, 50, 10.0, 2, {50, 50}, 10.0},
      {{51, 50}, 10.0, 50, 50, 10.0, 2, {51, 50}, 10.0},   // 11 <= 12 and 9 >= 8
      {{53, 50}, 10.0, 50, 50, 10.0, 2, {50, 50}, 10.0},   // 13 > 12
      {{50, 50}, 7.0, 50, 50, 10.0, 2, {50, 50}, 10.0},    // 7 < 8
  };
  for (const Case& c : cases) {
    CPoint centre = c.centre;
    double radius = c.radius;
    QV_DrawTool_ReviseCircle(kToken, &centre, &radius, c.x, c.y, c.newRadius, c.tolerance);
    EXPECT_EQ(c.resultCentre, centre);
    EXPECT_DOUBLE_EQ(c.resultRadius, radius);
  }
}

TEST(FloatToStringTest, DecimalsAsAsked) {
  struct Case {
    double value;
    int digits;
    const wchar_t* text;
  } cases[] = {
      {12.3456, 3, L"12.346"}, {12.3456, 2, L"12.35"}, {2.0, 0, L"2"},
      {-1.26, 1, L"-1.3"},     {0.0, 3, L"0.000"},
      {2.4, -1, L"2"},  // a negative precision cannot be formatted: none
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.text, QV_DrawTool_FloatToString(kToken, c.value, c.digits).GetString());
  }
}

TEST(GeometryHandleTest, OnlyKindsOneAndTwoAreAccepted) {
  const HTOOLOBJECT calib{nullptr, kToolKindCalibTool};
  EXPECT_TRUE(QV_DrawTool_IsPointInALine(calib, CPoint(0, 0), CPoint(1, 0), CPoint(2, 0)));
  int dummy = 0;
  EXPECT_TRUE(QV_DrawTool_IsPointInALine(HTOOLOBJECT{&dummy, 1}, CPoint(0, 0), CPoint(1, 0),
                                         CPoint(2, 0)));
  for (int kind : {0, 3, 4, 5, -1}) {
    const HTOOLOBJECT bad{nullptr, kind};
    const RECT rc{0, 0, 100, 100};
    CPoint a(-10, 50), b(150, 50), centre = kUntouched;
    double radius = kUntouchedRadius;
    EXPECT_FALSE(QV_DrawTool_IsLineInRect(bad, a, b, rc));
    EXPECT_FALSE(QV_DrawTool_IsLineTooShort(bad, CPoint(0, 0), CPoint(1, 0), 10));
    EXPECT_FALSE(QV_DrawTool_IsPointInALine(bad, CPoint(0, 0), CPoint(1, 0), CPoint(2, 0)));
    EXPECT_TRUE(QV_DrawTool_FloatToString(bad, 1.5, 2).IsEmpty());
    EXPECT_FALSE(QV_DrawTool_FindCircle1(bad, CPoint(0, 0), CPoint(10, 0), CPoint(5, 5),
                                         &centre, &radius));
    EXPECT_FALSE(QV_DrawTool_FindCircle2(bad, CPoint(0, 0), CPoint(10, 0), &centre, &radius));
    EXPECT_EQ(kUntouched, centre);
    EXPECT_EQ(kUntouchedRadius, radius);
    EXPECT_EQ(CPoint(0, 0),
              QV_DrawTool_FindPlumbPoint(bad, CPoint(0, 0), CPoint(10, 0), CPoint(15, 7)));
    EXPECT_EQ(0.0, QV_DrawTool_FindLineLentch(bad, CPoint(0, 0), CPoint(3, 4)));
    EXPECT_FALSE(QV_DrawTool_ReviseLineInRect(bad, rc, &a, &b));
    EXPECT_EQ(CPoint(-10, 50), a);
    CPoint r1(50, 60), r2(10, 20);
    EXPECT_FALSE(QV_DrawTool_ReviseRect(bad, &r1, &r2, 0, 0, 100, 100));
    EXPECT_EQ(CPoint(50, 60), r1);
    CPoint c(50, 50);
    double r = 10.0;
    QV_DrawTool_ReviseCircle(bad, &c, &r, 90, 90, 3.0, 1);
    EXPECT_EQ(CPoint(50, 50), c);
    EXPECT_EQ(10.0, r);
  }
}

// The functions below are the library's own; they are not exported.

TEST(RoundingTest, GeometryRoundsUpHalvesAndConversionsAwayFromZero) {
  struct Case {
    double v;
    int up, away;
  } cases[] = {{2.5, 3, 3},   {-2.5, -2, -3}, {-2.7, -2, -3}, {-2.4, -1, -2}, {0.49, 0, 0},
               {-0.5, 0, -1},  {2.4, 2, 2},    {0.5, 1, 1},    {0.0, 0, 0},    {-0.49, 0, 0},
               {1e12, INT_MAX, INT_MAX},       {-1e12, INT_MIN, INT_MIN}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.up, geometry::RoundHalfUp(c.v)) << c.v;
    EXPECT_EQ(c.away, geometry::RoundHalfAway(c.v)) << c.v;
  }
  // Out of range and NaN never become arbitrary pixels.
  EXPECT_EQ(INT_MAX, geometry::RoundHalfUp(1e300));
  EXPECT_EQ(INT_MIN, geometry::RoundHalfAway(-1e300));
  EXPECT_EQ(0, geometry::RoundHalfUp(std::nan("")));
  EXPECT_EQ(0, geometry::RoundHalfAway(std::nan("")));
}

TEST(SolveLinearSystemTest, FirstUsablePivotAndDiagonalResult) {
  // The tiny first coefficient is no pivot: the second row is swapped to the top.
  double m[2][3] = {{1e-8, 1, 1}, {1, 1, 2}};
  ASSERT_TRUE(geometry::SolveLinearSystem(&m[0][0], 2));
  EXPECT_NEAR(1.00000001, m[0][2] / m[0][0], 1e-9);
  EXPECT_NEAR(0.99999999, m[1][2] / m[1][1], 1e-9);
  EXPECT_EQ(0.0, m[0][1]);
  EXPECT_EQ(0.0, m[1][0]);

  // x + y + z = 6, 2y + 5z = -4, 2x + 5y - z = 27: (5, 3, -2).
  double m3[3][4] = {{1, 1, 1, 6}, {0, 2, 5, -4}, {2, 5, -1, 27}};
  ASSERT_TRUE(geometry::SolveLinearSystem(&m3[0][0], 3));
  EXPECT_NEAR(5.0, m3[0][3] / m3[0][0], 1e-9);
  EXPECT_NEAR(3.0, m3[1][3] / m3[1][1], 1e-9);
  EXPECT_NEAR(-2.0, m3[2][3] / m3[2][2], 1e-9);
}

TEST(SolveLinearSystemTest, DegenerateSystemsFail) {
  double one[1][2] = {{2, 4}};
  EXPECT_FALSE(geometry::SolveLinearSystem(&one[0][0], 1));
  double noPivot[2][3] = {{0, 1, 1}, {1e-9, 2, 2}};
  EXPECT_FALSE(geometry::SolveLinearSystem(&noPivot[0][0], 2));
  double singular[2][3] = {{1, 2, 3}, {2, 4, 6}};
  EXPECT_FALSE(geometry::SolveLinearSystem(&singular[0][0], 2));
  EXPECT_FALSE(geometry::SolveLinearSystem(&one[0][0], 0));
}

TEST(LineEquationTest, OneCoefficientIsOne) {
  struct Case {
    CPoint p1, p2;
    double a, b, c;
  } cases[] = {
      {{0, 0}, {10, 20}, 1.0, -0.5, 0.0},   // steep: a = 1
      {{0, 0}, {20, 10}, -0.5, 1.0, 0.0},   // flat: b = 1
      {{3, 0}, {3, 9}, 1.0, 0.0, 3.0},      // vertical x = 3
      {{0, 5}, {9, 5}, 0.0, 1.0, 5.0},      // horizontal y = 5
      {{0, 2}, {4, 4}, -0.5, 1.0, 2.0},     // y = x / 2 + 2
  };
  for (const Case& c : cases) {
    double a = 9, b = 9, k = 9;
    EXPECT_TRUE(geometry::LineEquationFromPoints(c.p1, c.p2, &a, &b, &k));
    EXPECT_NEAR(c.a, a, 1e-12);
    EXPECT_NEAR(c.b, b, 1e-12);
    EXPECT_NEAR(c.c, k, 1e-12);
  }
  // Equal points define no line; the outputs still describe a finite line through them.
  double a, b, c;
  EXPECT_FALSE(geometry::LineEquationFromPoints(CPoint(4, 7), CPoint(4, 7), &a, &b, &c));
  EXPECT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(c));
  EXPECT_DOUBLE_EQ(c, a * 4 + b * 7);
}

TEST(ExtendLineTest, EndsFarOutsideTheView) {
  CPoint e1, e2;
  geometry::ExtendLineAcrossView(0.0, 1.0, 5.0, &e1, &e2);  // y = 5
  EXPECT_EQ(CPoint(-10, 5), e1);
  EXPECT_EQ(CPoint(12810, 5), e2);
  geometry::ExtendLineAcrossView(1.0, 0.0, 3.0, &e1, &e2);  // x = 3
  EXPECT_EQ(CPoint(3, -10), e1);
  EXPECT_EQ(CPoint(3, 10250), e2);
  // x = -0.05 y: 0.5 at y = -10 and -512.5 at y = 10250, both rounded away from zero.
  geometry::ExtendLineAcrossView(1.0, 0.05, 0.0, &e1, &e2);
  EXPECT_EQ(CPoint(1, -10), e1);
  EXPECT_EQ(CPoint(-513, 10250), e2);

  CPoint p1(0, 0), p2(10, 20);
  geometry::ExtendSegmentAcrossView(&p1, &p2);
  EXPECT_EQ(CPoint(-5, -10), p1);
  EXPECT_EQ(CPoint(5125, 10250), p2);
  CPoint q1(6, 6), q2(6, 6);
  geometry::ExtendSegmentAcrossView(&q1, &q2);
  EXPECT_EQ(CPoint(6, 6), q1);
  EXPECT_EQ(CPoint(6, 6), q2);
}

TEST(ArcSweepAngleTest, CounterClockwiseOnScreen) {
  const double quarter = geometry::kPi / 2;
  EXPECT_NEAR(quarter, geometry::ArcSweepAngle(0, 0, 10, CPoint(10, 0), CPoint(0, -10)), 1e-9);
  EXPECT_NEAR(3 * quarter, geometry::ArcSweepAngle(0, 0, 10, CPoint(0, -10), CPoint(10, 0)),
              1e-9);
  EXPECT_NEAR(geometry::kPi, geometry::ArcSweepAngle(0, 0, 10, CPoint(10, 0), CPoint(-10, 0)),
              1e-9);
  EXPECT_EQ(0.0, geometry::ArcSweepAngle(0, 0, 10, CPoint(0, 10), CPoint(0, 10)));
  // No radius: no angle, and never NaN.
  EXPECT_EQ(0.0, geometry::ArcSweepAngle(5, 5, 0.0, CPoint(5, 5), CPoint(1, 1)));
  EXPECT_EQ(0.0, geometry::ArcSweepAngle(5, 5, std::nan(""), CPoint(5, 5), CPoint(1, 1)));
}

TEST(CalibratedMeasureTest, LengthsScaleEachAxisByItsPixelSize) {
  struct Case {
    CPoint a, b;
    double dX, dY, length;
  } cases[] = {
      {{0, 0}, {3, 4}, 1.0, 1.0, 5.0},
      {{0, 0}, {10, 10}, 2.0, 1.0, std::sqrt(500.0)},
      {{7, 3}, {7, 13}, 0.625, 1.25, 12.5},
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 1.0, 1.0, 4294967295.0 * std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << ","
                                    << c.b.y << ") at " << c.dX << " x " << c.dY);
    EXPECT_NEAR(c.length, geometry::CalibratedLength(c.a, c.b, c.dX, c.dY), c.length * 1e-12);
  }
}

TEST(CalibratedMeasureTest, DistanceFromLineIsTheGapBetweenTheScaledFiguresToTheirFoot) {
  struct Case {
    CPoint s, e, p;
    double dX, dY, distance;
    double footX, footY;  // the foot of the object's perpendicular, in pixels
  } cases[] = {
      {{0, 0}, {100, 0}, {50, 30}, 1.0, 1.0, 30.0, 50, 0},
      {{0, 0}, {100, 0}, {150, 30}, 1.0, 1.0, 30.0, 150, 0},  // the foot beyond the second end
      {{0, 0}, {100, 0}, {50, 0}, 1.0, 1.0, 0.0, 50, 0},
      {{0, 0}, {200, 0}, {100, 60}, 0.5, 0.5, 30.0, 100, 0},
      // The diagonal (0, 0)-(10, 10) at 2 x 1 runs to (20, 10) on the object; (10, 0) lies at
      // (20, 0), 200 / sqrt(500) from it (not the scaled pixel foot's 11.180), with the foot
      // 4/5 along the diagonal (not the pixel-space foot (5, 5)).
      {{0, 0}, {10, 10}, {10, 0}, 2.0, 1.0, 200.0 / std::sqrt(500.0), 8, 8},
      {{0, 0}, {0, 10}, {4, 5}, 0.625, 1.25, 2.5, 0, 5},
      {{0, 10}, {8, 10}, {3, 2}, 0.625, 1.25, 10.0, 3, 10},
      // Equal ends: the distance to the point.
      {{5, 5}, {5, 5}, {8, 9}, 1.0, 1.0, 5.0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p (" << c.p.x << "," << c.p.y << ") at " << c.dX
                                    << " x " << c.dY);
    EXPECT_NEAR(c.distance, geometry::CalibratedDistanceFromLine(c.s, c.e, c.p, c.dX, c.dY),
                1e-12);
    double x = 0.0, y = 0.0;
    geometry::CalibratedFootOnLine(c.s, c.e, c.p, c.dX, c.dY, &x, &y);
    EXPECT_NEAR(c.footX, x, 1e-12);
    EXPECT_NEAR(c.footY, y, 1e-12);
  }
}

TEST(CalibratedMeasureTest, AnglesFromTheScaledArms) {
  struct Case {
    double ux, uy, vx, vy, dX, dY, degrees;
  } cases[] = {
      {10, 0, 0, 10, 1.0, 1.0, 90.0},
      {10, 0, -10, 0, 1.0, 1.0, 180.0},
      {10, 0, 20, 0, 1.0, 1.0, 0.0},
      {10, 0, 3, 10, 1.0, 1.0, 73.30075576600639},  // atan2(10, 3), not a rounded foot's 71.565
      // A 45-degree pixel diagonal at 2 x 1 lies at 26.565 degrees on the object.
      {10, 0, 10, 10, 2.0, 1.0, 26.56505117707799},
      {0, -5, 5, 0, 0.625, 1.25, 90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.vx << "," << c.vy << ") at " << c.dX << " x "
                                    << c.dY);
    // The table holds true degrees; the library converts by its own pi, which shifts them by
    // under 3e-8 and leaves the three decimals shown unchanged.
    const double library = c.degrees * kTruePi / geometry::kPi;
    const double got = geometry::ScaledAngleDegrees(c.ux, c.uy, c.vx, c.vy, c.dX, c.dY);
    EXPECT_NEAR(library, got, 1e-9);
    EXPECT_NEAR(library, geometry::ScaledAngleDegrees(c.vx, c.vy, c.ux, c.uy, c.dX, c.dY), 1e-9);
    char shown[32], expected[32];
    std::snprintf(shown, sizeof shown, "%.3f", got);
    std::snprintf(expected, sizeof expected, "%.3f", c.degrees);
    EXPECT_STREQ(expected, shown);
  }
  // An arm without length has no angle: NaN, which no record stores.
  EXPECT_TRUE(std::isnan(geometry::ScaledAngleDegrees(0, 0, 6, 6, 1.0, 1.0)));
  EXPECT_TRUE(std::isnan(geometry::ScaledAngleDegrees(6, 6, 0, 0, 1.0, 1.0)));
}

// 4 times the quarter arc length of the ellipse x = a cos t, y = b sin t, by Simpson's rule.
double IntegratedEllipsePerimeter(double a, double b) {
  const int n = 20000;
  const double h = (kTruePi / 2) / n;
  auto speed = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
  double sum = speed(0) + speed(kTruePi / 2);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * speed(i * h);
  return 4.0 * sum * h / 3.0;
}

TEST(EllipsePerimeterTest, TruePerimeterAndCirclesAsTheLibraryKeepsPi) {
  // 100 x 50: 242.211 (the 2 pi B + 4 (A - B) estimate gave 257.080).
  EXPECT_NEAR(242.2112055, geometry::EllipsePerimeter(50.0, 25.0), 1e-6);
  const double axes[][2] = {{50, 25}, {25, 50}, {1, 0.001}, {3.125, 31.25}, {1e6, 7.5}};
  for (const auto& ab : axes) {
    SCOPED_TRACE(testing::Message() << ab[0] << " x " << ab[1]);
    const double expected = IntegratedEllipsePerimeter(ab[0], ab[1]);
    EXPECT_NEAR(expected, geometry::EllipsePerimeter(ab[0], ab[1]), expected * 1e-9);
  }
  EXPECT_EQ(geometry::kTwoPi * 50.0, geometry::EllipsePerimeter(50.0, 50.0));  // 314.159
  EXPECT_EQ(200.0, geometry::EllipsePerimeter(0.0, 50.0));
  EXPECT_TRUE(std::isnan(geometry::EllipsePerimeter(-1.0, 5.0)));
  EXPECT_TRUE(std::isnan(geometry::EllipsePerimeter(INFINITY, 5.0)));
}

TEST(ConstantsTest, PiAsTheLibraryStoresIt) {
  EXPECT_EQ(3.141592654, geometry::kPi);
  EXPECT_EQ(6.283185308, geometry::kTwoPi);
  EXPECT_NEAR(57.29577950560105, geometry::kDegreesPerRadian, 1e-12);
}

TEST(CalibratedMeasureTest, NoAngleFromAnArmTheScaleLeavesWithoutLength) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  // An arm along an axis whose pixel size is zero has no length on the object.
  EXPECT_TRUE(std::isnan(geometry::ScaledAngleDegrees(10, 0, 0, 10, 0.0, 1)));
  EXPECT_TRUE(std::isnan(geometry::ScaledAngleDegrees(10, 0, 0, 10, nan, 1)));
  EXPECT_FALSE(std::isfinite(geometry::ScaledAngleDegrees(10, 0, 5, 10, inf, 1)));
}

TEST(IntersectLinesTest, MeetingPointUnroundedOrNone) {
  double x = -7, y = -7;
  ASSERT_TRUE(geometry::IntersectLines(CPoint(10, 10), CPoint(110, 10), CPoint(50, 60),
                                       CPoint(50, 160), &x, &y));
  EXPECT_EQ(50.0, x);
  EXPECT_EQ(10.0, y);
  // Beyond both segments, at a point between pixels.
  ASSERT_TRUE(geometry::IntersectLines(CPoint(0, 0), CPoint(2, 1), CPoint(10, 0), CPoint(9, 1),
                                       &x, &y));
  EXPECT_NEAR(20.0 / 3.0, x, 1e-12);
  EXPECT_NEAR(10.0 / 3.0, y, 1e-12);
  x = y = -7;
  EXPECT_FALSE(geometry::IntersectLines(CPoint(0, 0), CPoint(10, 5), CPoint(3, 0), CPoint(13, 5),
                                        &x, &y));  // parallel
  EXPECT_FALSE(geometry::IntersectLines(CPoint(0, 0), CPoint(10, 5), CPoint(2, 1), CPoint(6, 3),
                                        &x, &y));  // one line
  EXPECT_FALSE(geometry::IntersectLines(CPoint(4, 4), CPoint(4, 4), CPoint(0, 0), CPoint(0, 9),
                                        &x, &y));
  EXPECT_FALSE(geometry::IntersectLines(CPoint(0, 0), CPoint(0, 9), CPoint(4, 4), CPoint(4, 4),
                                        &x, &y));
  EXPECT_EQ(-7.0, x);
  EXPECT_EQ(-7.0, y);
}

}  // namespace
