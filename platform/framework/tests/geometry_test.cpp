// CPoint, CSize and CRect.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// One point is carried through the in-place steps, (0,0) to (3,4) to (4,5) and back to (0,0), so
// each expectation depends on the changes before it.
TEST(CPoint, Operations) {
  CPoint pt;
  EXPECT_EQ(CPoint(0, 0), pt);
  pt.Offset(3, 4);
  EXPECT_EQ(CPoint(3, 4), pt);
  pt += CSize(1, 1);
  EXPECT_EQ(CPoint(4, 5), pt);
  pt -= CPoint(4, 5);
  EXPECT_EQ(CPoint(0, 0), pt);
  // The right operand picks the result type: point minus point gives a size, point minus size
  // gives a point.
  EXPECT_EQ(CSize(2, 3), CPoint(5, 5) - CPoint(3, 2));
  EXPECT_EQ(CPoint(1, 1), CPoint(3, 3) - CSize(2, 2));
  EXPECT_EQ(CPoint(-1, 2), -CPoint(1, -2));
  // MAKELPARAM keeps only 16 bits of each coordinate, so -5 travels as 0xFFFB; the constructor has
  // to sign-extend it, or x would read 65531.
  EXPECT_EQ(CPoint(-5, 7), CPoint(MAKELPARAM(-5, 7)));
  EXPECT_TRUE(CPoint(1, 2) != CPoint(2, 1));
}

TEST(CSize, Operations) {
  EXPECT_EQ(CSize(4, 6), CSize(1, 2) + CSize(3, 4));
  EXPECT_EQ(CSize(-2, -2), CSize(1, 2) - CSize(3, 4));
  EXPECT_EQ(CPoint(4, 6), CSize(1, 2) + CPoint(3, 4));
  CSize size(1, 1);
  size += CSize(2, 3);
  EXPECT_EQ(CSize(3, 4), size);
}

TEST(CRect, MeasuresAndTests) {
  CRect rc(10, 20, 110, 70);
  EXPECT_EQ(100, rc.Width());
  EXPECT_EQ(50, rc.Height());
  EXPECT_EQ(CSize(100, 50), rc.Size());
  // Midpoint of each pair of edges: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
  EXPECT_EQ(CPoint(60, 45), rc.CenterPoint());
  EXPECT_EQ(CPoint(10, 20), rc.TopLeft());
  EXPECT_EQ(CPoint(110, 70), rc.BottomRight());
  struct Case {
    CPoint pt;
    BOOL inside;
  };
  // Left and top edges belong to the rectangle, right and bottom do not: 109 and 69 are the last
  // coordinates inside.
  const Case cases[] = {{{10, 20}, TRUE}, {{109, 69}, TRUE}, {{110, 69}, FALSE}, {{109, 70}, FALSE}, {{9, 30}, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(c.inside, rc.PtInRect(c.pt)) << c.pt.x << "," << c.pt.y;
  EXPECT_FALSE(rc.IsRectEmpty());
  EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
  // A right edge left of the left edge (width -2) counts as empty, just like zero width.
  EXPECT_TRUE(CRect(5, 5, 3, 10).IsRectEmpty());
  EXPECT_TRUE(CRect().IsRectNull());
}

TEST(CRect, ChangesShapeAndPlace) {
  struct Case {
    const char* what;
    CRect got;
    CRect expected;
  };
  // Takes the rectangle by value, so each row changes its own copy and the shared rc stays
  // 10,20,30,60.
  auto changed = [](CRect rc, auto change) {
    change(rc);
    return rc;
  };
  const CRect rc(10, 20, 30, 60);
  // Intersection takes the larger left and top and the smaller right and bottom. A union ignores
  // an empty operand; otherwise rc | CRect() would stretch to 0,0. SubtractRect cuts only where
  // the second rectangle spans a full side: 0..100 covers 10..30, so rows 20..30 go and the top
  // becomes 30.
  const Case cases[] = {
      {"NormalizeRect", changed(CRect(30, 60, 10, 20), [](CRect& r) { r.NormalizeRect(); }), CRect(10, 20, 30, 60)},
      {"NormalizeRect x only", changed(CRect(30, 20, 10, 60), [](CRect& r) { r.NormalizeRect(); }), CRect(10, 20, 30, 60)},
      {"InflateRect(x,y)", changed(rc, [](CRect& r) { r.InflateRect(2, 3); }), CRect(8, 17, 32, 63)},
      {"InflateRect(l,t,r,b)", changed(rc, [](CRect& r) { r.InflateRect(1, 2, 3, 4); }), CRect(9, 18, 33, 64)},
      {"DeflateRect(SIZE)", changed(rc, [](CRect& r) { r.DeflateRect(CSize(1, 1)); }), CRect(11, 21, 29, 59)},
      {"OffsetRect", changed(rc, [](CRect& r) { r.OffsetRect(-10, 5); }), CRect(0, 25, 20, 65)},
      {"OffsetRect(POINT)", changed(rc, [](CRect& r) { r.OffsetRect(CPoint(1, 1)); }), CRect(11, 21, 31, 61)},
      {"MoveToXY", changed(rc, [](CRect& r) { r.MoveToXY(0, 0); }), CRect(0, 0, 20, 40)},
      {"SetRectEmpty", changed(rc, [](CRect& r) { r.SetRectEmpty(); }), CRect()},
      {"+= POINT", changed(rc, [](CRect& r) { r += CPoint(1, 2); }), CRect(11, 22, 31, 62)},
      {"-= SIZE", changed(rc, [](CRect& r) { r -= CSize(1, 2); }), CRect(9, 18, 29, 58)},
      {"&= overlap", changed(rc, [](CRect& r) { r &= CRect(20, 0, 100, 30); }), CRect(20, 20, 30, 30)},
      {"&= disjoint", changed(rc, [](CRect& r) { r &= CRect(100, 100, 110, 110); }), CRect()},
      {"|=", changed(rc, [](CRect& r) { r |= CRect(0, 0, 5, 5); }), CRect(0, 0, 30, 60)},
      {"| with empty", rc | CRect(), rc},
      {"& operator", rc & CRect(0, 0, 15, 25), CRect(10, 20, 15, 25)},
      {"+ SIZE", rc + CSize(1, 1), CRect(11, 21, 31, 61)},
      {"- POINT", rc - CPoint(10, 20), CRect(0, 0, 20, 40)},
      {"SubtractRect", changed(CRect(), [&](CRect& r) { r.SubtractRect(rc, CRect(0, 0, 100, 30)); }), CRect(10, 30, 30, 60)},
      {"IntersectRect", changed(CRect(), [&](CRect& r) { r.IntersectRect(rc, CRect(25, 55, 40, 70)); }), CRect(25, 55, 30, 60)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, c.got) << c.what << ": " << c.got.left << "," << c.got.top << "," << c.got.right << ","
                                 << c.got.bottom;
  }
}

TEST(CRect, ConvertsToRectPointers) {
  CRect rc(1, 2, 3, 4);
  RECT copy;
  ::CopyRect(&copy, rc);
  EXPECT_EQ(rc, copy);
  // The conversion yields the address of rc itself, so writing through p changes rc.
  LPRECT p = rc;
  EXPECT_EQ(static_cast<RECT*>(&rc), p);
}

}  // namespace
