// Drawing primitives through the library's exports, checked by the pixels they leave in a
// 32-bit DIB section.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <vector>

#include "api/DrawingApi.h"
#include "drawing/DrawingPrimitives.h"
#include "testsupport/DibCanvas.h"
#include "tools/tests/ToolColours.h"

namespace {

using tooltest::kRed;
using tooltest::kGreen;
using tooltest::kWhite;
using tooltest::kBlue;
constexpr HTOOLOBJECT kToken{nullptr, kToolKindDrawTool};

struct Box {
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // inclusive
  int count = 0;
};

// A white picture in memory, with the queries the drawing checks ask of it.
class Picture : public testsupport::DibCanvas {
 public:
  Picture(int width, int height) : DibCanvas(width, height, kWhite) {}

  // A pattern in which every pixel differs from its neighbours, so that no figure drawn
  // twice can restore it by accident.
  void FillPattern() {
    uint32_t* bits = Bits();
    for (int i = 0; i < Width() * Height(); ++i) bits[i] = (i * 2654435761u) & 0xFFFFFF;
  }
  Box BoxOf(COLORREF cr) const {
    Box box;
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) {
        if (At(x, y) != cr) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
    }
    return box;
  }
  int CountInRow(COLORREF cr, int y) const {
    int n = 0;
    for (int x = 0; x < Width(); ++x) n += At(x, y) == cr;
    return n;
  }
  bool AllWhite() const { return Count(kWhite) == Width() * Height(); }
};

TEST(RubberBandTest, EveryFigureDrawnTwiceRestoresThePicture) {
  Picture picture(200, 160);
  struct Figure {
    const char* name;
    void (*draw)(CDC*);
  } figures[] = {
      {"line", [](CDC* dc) { QV_DrawTool_OppLine(kToken, dc, CPoint(20, 30), CPoint(170, 90), 10, FALSE); }},
      {"rect", [](CDC* dc) { QV_DrawTool_OppRect(kToken, dc, CPoint(150, 120), CPoint(30, 20)); }},
      {"ellipse", [](CDC* dc) { QV_DrawTool_OppEllipse(kToken, dc, CPoint(10, 10), CPoint(190, 150)); }},
      {"circle1", [](CDC* dc) { QV_DrawTool_OppCircle1(kToken, dc, 100, 80, 37.5); }},
      {"circle2", [](CDC* dc) { QV_DrawTool_OppCircle2(kToken, dc, CPoint(61, 80), CPoint(140, 83)); }},
      {"plumb", [](CDC* dc) { QV_DrawTool_OppPlumbLine(kToken, dc, CPoint(100, 80), CPoint(130, 60), 40); }},
      {"point", [](CDC* dc) { QV_DrawTool_OppPoint(kToken, dc, 100, 80); }},
      {"point at origin", [](CDC* dc) { QV_DrawTool_OppPoint(kToken, dc, 0, 0); }},
      {"ruler", [](CDC* dc) { QV_DrawTool_Scale(kToken, dc, kRed, 20, 100, 180, 100, 7.5, 4, 1.0, TRUE, TRUE); }},
  };
  for (const Figure& figure : figures) {
    picture.FillPattern();
    const std::vector<uint32_t> before = picture.Pixels();
    const HGDIOBJ pen = GetCurrentObject(picture.Hdc(), OBJ_PEN);
    const HGDIOBJ brush = GetCurrentObject(picture.Hdc(), OBJ_BRUSH);
    figure.draw(picture.Dc());
    EXPECT_TRUE(before != picture.Pixels()) << figure.name << " drew nothing";
    EXPECT_EQ(R2_COPYPEN, GetROP2(picture.Hdc())) << figure.name;
    EXPECT_EQ(pen, GetCurrentObject(picture.Hdc(), OBJ_PEN)) << figure.name;
    EXPECT_EQ(brush, GetCurrentObject(picture.Hdc(), OBJ_BRUSH)) << figure.name;
    figure.draw(picture.Dc());
    EXPECT_TRUE(before == picture.Pixels()) << figure.name << " drawn twice";
  }
}

TEST(RubberBandTest, InvertsUnderTheCurrentPenAndKeepsAnotherRasterOperation) {
  Picture picture(60, 40);
  SetROP2(picture.Hdc(), R2_XORPEN);
  QV_DrawTool_OppLine(kToken, picture.Dc(), CPoint(5, 10), CPoint(50, 10), 0, TRUE);
  EXPECT_EQ(R2_XORPEN, GetROP2(picture.Hdc()));
  // White inverted is black, whatever the pen's colour.
  EXPECT_EQ(RGB(0, 0, 0), picture.At(5, 10));
  EXPECT_EQ(RGB(0, 0, 0), picture.At(49, 10));
  EXPECT_EQ(kWhite, picture.At(50, 10));
  EXPECT_EQ(kWhite, picture.At(20, 11));

  // A band of no length, with parallels asked for, leaves the picture alone.
  picture.Fill(kWhite);
  QV_DrawTool_OppLine(kToken, picture.Dc(), CPoint(30, 20), CPoint(30, 20), 10, FALSE);
  EXPECT_TRUE(picture.AllWhite());
}

TEST(ColouredLineTest, OnePixelSolidPenInTheColourAndStateRestored) {
  Picture picture(100, 60);
  const HGDIOBJ pen = GetCurrentObject(picture.Hdc(), OBJ_PEN);
  QV_DrawTool_Line(kToken, picture.Dc(), CPoint(10, 20), CPoint(60, 20), kRed, kGreen, 10, 0, TRUE);
  const Box red = picture.BoxOf(kRed);
  EXPECT_EQ(10, red.left);
  EXPECT_EQ(59, red.right);  // the end pixel is not drawn
  EXPECT_EQ(20, red.top);
  EXPECT_EQ(20, red.bottom);
  EXPECT_EQ(50, red.count);
  EXPECT_EQ(0, picture.BoxOf(kGreen).count);  // simple: no parallels
  EXPECT_EQ(pen, GetCurrentObject(picture.Hdc(), OBJ_PEN));
  EXPECT_EQ(TRANSPARENT, GetBkMode(picture.Hdc()));
}

TEST(ColouredLineTest, MinimumLengthIsInclusive) {
  Picture picture(60, 60);
  QV_DrawTool_Line(kToken, picture.Dc(), CPoint(10, 10), CPoint(16, 18), kRed, kRed, 0, 10, TRUE);
  EXPECT_GT(picture.BoxOf(kRed).count, 0);  // exactly 10 long
  picture.Fill(kWhite);
  QV_DrawTool_Line(kToken, picture.Dc(), CPoint(10, 10), CPoint(16, 17), kRed, kRed, 0, 10, TRUE);
  EXPECT_TRUE(picture.AllWhite());
}

TEST(ColouredLineTest, DottedParallelsOnEitherSide) {
  struct Case {
    CPoint p1, p2;
    int above, below;  // rows of the parallels
  } cases[] = {
      {{150, 50}, {50, 50}, 40, 60},
      {{50, 50}, {150, 50}, 41, 59},  // the offset -9.5 is rounded toward zero
  };
  for (const Case& c : cases) {
    Picture picture(200, 100);
    QV_DrawTool_Line(kToken, picture.Dc(), c.p1, c.p2, kRed, kGreen, 10, 0, FALSE);
    const Box green = picture.BoxOf(kGreen);
    EXPECT_EQ(c.above, green.top);
    EXPECT_EQ(c.below, green.bottom);
    const int dotsAbove = picture.CountInRow(kGreen, c.above);
    EXPECT_GT(dotsAbove, 10);
    EXPECT_LT(dotsAbove, 100);  // dotted, not solid
    EXPECT_GT(picture.CountInRow(kGreen, c.below), 10);
    EXPECT_EQ(green.count, dotsAbove + picture.CountInRow(kGreen, c.below));
    EXPECT_EQ(100, picture.CountInRow(kRed, 50));
  }
}

TEST(ColouredLineTest, ZeroLengthSegmentWithParallelsDoesNotFail) {
  Picture picture(60, 60);
  QV_DrawTool_Line(kToken, picture.Dc(), CPoint(30, 30), CPoint(30, 30), kRed, kGreen, 10, 0, FALSE);
  EXPECT_EQ(0, picture.BoxOf(kGreen).count);
}

TEST(ClosedFigureTest, BoxesAsSpecifiedAndHollow) {
  struct Case {
    const char* name;
    void (*draw)(CDC*);
    Box expected;  // left, top, right, bottom of the outline, inclusive
  } cases[] = {
      // d = 20: box (39, 39, 59, 59), one pixel up and left of the symmetric place.
      {"circle2", [](CDC* dc) { QV_DrawTool_Circle2(kToken, dc, 50, 50, 10.0, kRed); }, {39, 39, 58, 58}},
      {"circle3", [](CDC* dc) { QV_DrawTool_Circle3(kToken, dc, CPoint(30, 50), CPoint(70, 50), kRed); }, {30, 30, 69, 69}},
      {"circle1", [](CDC* dc) { QV_DrawTool_Circle1(kToken, dc, CPoint(30, 50), CPoint(70, 50), CPoint(50, 30), kRed, kGreen, 5, TRUE); }, {30, 30, 69, 69}},
      {"rect", [](CDC* dc) { QV_DrawTool_Rect(kToken, dc, CPoint(70, 60), CPoint(10, 20), kRed); }, {10, 20, 69, 59}},
      {"ellipse", [](CDC* dc) { QV_DrawTool_Ellipse(kToken, dc, CPoint(10, 20), CPoint(90, 60), kRed); }, {10, 20, 89, 59}},
  };
  for (const Case& c : cases) {
    Picture picture(100, 100);
    const HGDIOBJ brush = GetCurrentObject(picture.Hdc(), OBJ_BRUSH);
    c.draw(picture.Dc());
    const Box red = picture.BoxOf(kRed);
    EXPECT_EQ(c.expected.left, red.left) << c.name;
    EXPECT_EQ(c.expected.top, red.top) << c.name;
    EXPECT_EQ(c.expected.right, red.right) << c.name;
    EXPECT_EQ(c.expected.bottom, red.bottom) << c.name;
    const int cx = (red.left + red.right) / 2, cy = (red.top + red.bottom) / 2;
    EXPECT_EQ(kWhite, picture.At(cx, cy)) << c.name << " is filled";
    EXPECT_EQ(brush, GetCurrentObject(picture.Hdc(), OBJ_BRUSH)) << c.name;
  }
}

TEST(ClosedFigureTest, BoxesBeyondTheIntRangeAreRefused) {
  struct Case {
    const char* name;
    void (*draw)(CDC*);
  } cases[] = {
      // The right side, left + d, is past INT_MAX: wrapped, the box would span the picture.
      {"circle2 right", [](CDC* dc) { QV_DrawTool_Circle2(kToken, dc, INT_MAX - 5, 50, 10.0, kRed); }},
      {"circle2 left", [](CDC* dc) { QV_DrawTool_Circle2(kToken, dc, INT_MIN + 5, 50, 10.0, kRed); }},
      {"circle2 radius", [](CDC* dc) { QV_DrawTool_Circle2(kToken, dc, 50, 50, 3e9, kRed); }},
      {"circle2 nan", [](CDC* dc) { QV_DrawTool_Circle2(kToken, dc, 50, 50, std::nan(""), kRed); }},
      // Centre (1073741823, 0), radius about 2.4e9: the top and right sides are out of range.
      {"circle3", [](CDC* dc) { QV_DrawTool_Circle3(kToken, dc, CPoint(0, INT_MIN), CPoint(INT_MAX, INT_MAX), kRed); }},
  };
  for (const Case& c : cases) {
    Picture picture(100, 100);
    c.draw(picture.Dc());
    EXPECT_TRUE(picture.AllWhite()) << c.name;
  }
}

TEST(ClosedFigureTest, ThreePointCircleRingsAndCollinearPoints) {
  Picture picture(100, 100);
  QV_DrawTool_Circle1(kToken, picture.Dc(), CPoint(30, 50), CPoint(70, 50), CPoint(50, 30), kRed,
                      kGreen, 5, FALSE);
  const Box green = picture.BoxOf(kGreen);
  EXPECT_EQ(25, green.left);  // the outer ring, radius 25
  EXPECT_EQ(74, green.right);
  EXPECT_EQ(kRed, picture.At(30, 50));

  picture.Fill(kWhite);
  QV_DrawTool_Circle1(kToken, picture.Dc(), CPoint(10, 10), CPoint(50, 50), CPoint(90, 90), kRed,
                      kGreen, 5, FALSE);
  EXPECT_TRUE(picture.AllWhite());
}

TEST(CrossMarkTest, ColouredMarkCoversThreePixelsEachSideAndNotTheOrigin) {
  Picture picture(40, 40);
  QV_DrawTool_Point(kToken, picture.Dc(), 20, 20, kBlue);
  const Box blue = picture.BoxOf(kBlue);
  EXPECT_EQ(17, blue.left);
  EXPECT_EQ(23, blue.right);
  EXPECT_EQ(17, blue.top);
  EXPECT_EQ(23, blue.bottom);
  EXPECT_EQ(13, blue.count);

  picture.Fill(kWhite);
  QV_DrawTool_Point(kToken, picture.Dc(), 0, 0, kBlue);
  EXPECT_TRUE(picture.AllWhite());
  QV_DrawTool_OppPoint(kToken, picture.Dc(), 0, 0);  // the rubber band has no such exception
  const Box black = picture.BoxOf(RGB(0, 0, 0));
  EXPECT_EQ(0, black.left);
  EXPECT_EQ(4, black.right);
  EXPECT_EQ(4, black.bottom);
}

TEST(PlumbLineTest, PerpendicularCentredOnTheFirstPoint) {
  struct Case {
    int length;
    int top, bottom;
  } cases[] = {{10, 40, 59}, {0, 10, 89}};  // nLength 0: |p1p2| on each side
  for (const Case& c : cases) {
    Picture picture(100, 100);
    QV_DrawTool_PlumbLine(kToken, picture.Dc(), CPoint(50, 50), CPoint(90, 50), kRed, c.length);
    const Box red = picture.BoxOf(kRed);
    EXPECT_EQ(50, red.left);
    EXPECT_EQ(50, red.right);
    EXPECT_EQ(c.top, red.top);
    EXPECT_EQ(c.bottom, red.bottom);
  }
  Picture picture(20, 20);
  QV_DrawTool_PlumbLine(kToken, picture.Dc(), CPoint(5, 5), CPoint(5, 5), kRed, 3);
  QV_DrawTool_OppPlumbLine(kToken, picture.Dc(), CPoint(5, 5), CPoint(5, 5), 3);
  EXPECT_TRUE(picture.AllWhite());
}

TEST(DimensionLineTest, EndBarsArrowheadsAndLine) {
  Picture picture(160, 120);
  QV_DrawTool_AHLine(kToken, picture.Dc(), CPoint(20, 60), CPoint(120, 60), kRed, kGreen, kBlue,
                     CString(), 0);
  // End bars: 8 pixels to each side of each end, in the extension colour.
  EXPECT_EQ(kGreen, picture.At(20, 52));
  EXPECT_EQ(kGreen, picture.At(20, 67));
  EXPECT_EQ(kWhite, picture.At(20, 51));
  EXPECT_EQ(kWhite, picture.At(20, 68));
  EXPECT_EQ(kGreen, picture.At(120, 52));
  EXPECT_EQ(kGreen, picture.At(120, 67));
  // The line, then heads 8 long and 10 wide from (28, 55), (28, 65), (112, 55), (112, 65).
  EXPECT_EQ(kRed, picture.At(70, 60));
  for (CPoint tail : {CPoint(28, 55), CPoint(28, 65), CPoint(112, 55), CPoint(112, 65)}) {
    EXPECT_EQ(kRed, picture.At(tail.x, tail.y)) << tail.x << "," << tail.y;
  }
  const Box red = picture.BoxOf(kRed);
  EXPECT_EQ(55, red.top);
  EXPECT_EQ(65, red.bottom);
  EXPECT_EQ(0, picture.BoxOf(kBlue).count);  // no label text
}

TEST(DimensionLineTest, LabelPlacedByPositionAndSlope) {
  const CString label(L"12.345 um");
  struct Expectation {
    CPoint p1, p2;
    int pos;
    CPoint (*origin)(SIZE);
  } cases[] = {
      // flat, above: (mx - cx / 2, min y - cy - 2)
      {{20, 80}, {120, 80}, 1, [](SIZE e) { return CPoint(70 - e.cx / 2, 80 - e.cy - 2); }},
      {{20, 80}, {120, 80}, 0, [](SIZE e) { return CPoint(70 - e.cx / 2, 80 - e.cy - 2); }},
      // flat, below: (mx - cx / 2, max y + 2)
      {{20, 80}, {120, 80}, -1, [](SIZE e) { return CPoint(70 - e.cx / 2, 82); }},
      // steep falling (upper left to lower right), above: (mx + 2, my - cy - 5)
      {{40, 40}, {90, 90}, 1, [](SIZE e) { return CPoint(67, 65 - e.cy - 5); }},
      // steep falling, below: (mx - cx - 2, my + 5)
      {{40, 40}, {90, 90}, -1, [](SIZE e) { return CPoint(65 - e.cx - 2, 70); }},
      // steep rising, above: (mx - cx - 2, my - cy - 2)
      {{40, 90}, {90, 40}, 1, [](SIZE e) { return CPoint(65 - e.cx - 2, 65 - e.cy - 2); }},
      // steep rising, beside: (mx + 2, my + 5)
      {{40, 90}, {90, 40}, 0, [](SIZE) { return CPoint(67, 70); }},
  };
  for (const Expectation& c : cases) {
    Picture picture(260, 200);
    SIZE extent{};
    GetTextExtentPoint32W(picture.Hdc(), label.GetString(), label.GetLength(), &extent);
    ASSERT_GT(extent.cx, 0);
    CPoint origin = c.origin(extent);
    // Move the figure so that the label lands well inside the picture.
    const CPoint shift(60, 40);
    QV_DrawTool_AHLine(kToken, picture.Dc(), c.p1 + shift, c.p2 + shift, kRed, kGreen, kBlue,
                       label, c.pos);
    origin += shift;
    const Box text = picture.BoxOf(kBlue);
    ASSERT_GT(text.count, 0) << c.pos;
    EXPECT_GE(text.left, origin.x) << c.pos;
    EXPECT_LT(text.right, origin.x + extent.cx) << c.pos;
    EXPECT_GE(text.top, origin.y) << c.pos;
    EXPECT_LT(text.bottom, origin.y + extent.cy) << c.pos;
    EXPECT_LE(text.left, origin.x + 3) << c.pos;  // the glyphs start at the origin
  }
}

TEST(DimensionLineTest, DegenerateLines) {
  Picture picture(80, 80);
  // An unknown position writes no label.
  QV_DrawTool_AHLine(kToken, picture.Dc(), CPoint(10, 40), CPoint(70, 40), kRed, kGreen, kBlue,
                     CString(L"text"), 2);
  EXPECT_EQ(0, picture.BoxOf(kBlue).count);
  EXPECT_GT(picture.BoxOf(kRed).count, 0);

  // Equal ends: only the cross mark, and no label.
  picture.Fill(kWhite);
  QV_DrawTool_AHLine(kToken, picture.Dc(), CPoint(40, 40), CPoint(40, 40), kRed, kGreen, kBlue,
                     CString(L"text"), 1);
  const Box red = picture.BoxOf(kRed);
  EXPECT_EQ(37, red.left);
  EXPECT_EQ(43, red.right);
  EXPECT_EQ(13, red.count);
  EXPECT_EQ(0, picture.BoxOf(kGreen).count + picture.BoxOf(kBlue).count);

  picture.Fill(kWhite);
  QV_DrawTool_AHLine(kToken, picture.Dc(), CPoint(0, 0), CPoint(0, 0), kRed, kGreen, kBlue,
                     CString(L"text"), 1);
  EXPECT_TRUE(picture.AllWhite());

  // Exactly 16 pixels: the heads meet and are left out; the line and bars are drawn.
  picture.Fill(kWhite);
  QV_DrawTool_AHLine(kToken, picture.Dc(), CPoint(30, 40), CPoint(46, 40), kRed, kGreen, kBlue,
                     CString(), 0);
  const Box line = picture.BoxOf(kRed);
  EXPECT_EQ(40, line.top);
  EXPECT_EQ(40, line.bottom);
  EXPECT_EQ(kGreen, picture.At(30, 32));
}

TEST(RulerTest, TicksAlongAHorizontalRuler) {
  Picture picture(160, 100);
  ASSERT_TRUE(QV_DrawTool_Scale(kToken, picture.Dc(), kRed, 20, 50, 120, 50, 10.0, 5, 1.0, FALSE,
                                FALSE));
  // End caps 15 to each side.
  EXPECT_EQ(kRed, picture.At(20, 35));
  EXPECT_EQ(kWhite, picture.At(20, 34));
  EXPECT_EQ(kRed, picture.At(120, 35));
  // Short ticks (5 to each side) at 30, 40, ...; the fifth, at 70, is long (10).
  for (int x = 30; x < 120; x += 10) {
    const int half = x == 70 ? 10 : 5;
    EXPECT_EQ(kRed, picture.At(x, 50 - half)) << x;
    EXPECT_EQ(kWhite, picture.At(x, 50 - half - 1)) << x;
  }
  EXPECT_EQ(kWhite, picture.At(25, 45));  // nothing between the ticks
}

TEST(RulerTest, LabelsOnLongTicksOnly) {
  Picture picture(200, 100);
  ASSERT_TRUE(QV_DrawTool_Scale(kToken, picture.Dc(), kRed, 20, 30, 180, 30, 20.0, 4, 1.0, FALSE,
                                TRUE));
  // The long tick at 100 carries "4.00" below the ruler, from x = 85, y = 43.
  Box text;
  for (int y = 41; y < 100; ++y) {
    for (int x = 21; x < 180; ++x) {  // between the end caps
      if (picture.At(x, y) != kRed) continue;
      text.left = std::min(text.left, x);
      text.right = std::max(text.right, x);
      text.top = std::min(text.top, y);
      ++text.count;
    }
  }
  ASSERT_GT(text.count, 0);
  EXPECT_GE(text.left, 85);
  EXPECT_GE(text.top, 43);
  EXPECT_LT(text.right, 170);  // only the one long tick inside the ruler is labelled
}

// What a labelled ruler draws: the same ruler without labels, plus exactly the given labels
// ("%.2f" text at its top-left corner, transparent, in the ruler's colour).
struct Label {
  const wchar_t* text;
  int x, y;
};
void ExpectRulerWithLabels(int x1, int y1, int x2, int y2, double step, int longEvery,
                           const std::vector<Label>& labels) {
  Picture drawn(220, 220), expected(220, 220);
  ASSERT_TRUE(QV_DrawTool_Scale(kToken, drawn.Dc(), kRed, x1, y1, x2, y2, step, longEvery, 1.0,
                                FALSE, TRUE));
  ASSERT_TRUE(QV_DrawTool_Scale(kToken, expected.Dc(), kRed, x1, y1, x2, y2, step, longEvery,
                                1.0, FALSE, FALSE));
  SetBkMode(expected.Hdc(), TRANSPARENT);
  SetTextColor(expected.Hdc(), kRed);
  for (const Label& label : labels) {
    TextOutW(expected.Hdc(), label.x, label.y, label.text, static_cast<int>(wcslen(label.text)));
  }
  EXPECT_GT(expected.Count(kRed), 0);
  EXPECT_TRUE(drawn.Pixels() == expected.Pixels());
}

TEST(RulerTest, VerticalRulerTicksAcrossAndLabelsLeftAndNegative) {
  Picture picture(220, 220);
  ASSERT_TRUE(QV_DrawTool_Scale(kToken, picture.Dc(), kRed, 100, 20, 100, 180, 20.0, 4, 1.0,
                                FALSE, FALSE));
  // End caps across, 15 to each side (a stroke leaves out its last pixel).
  EXPECT_EQ(kRed, picture.At(85, 20));
  EXPECT_EQ(kRed, picture.At(114, 180));
  EXPECT_EQ(kWhite, picture.At(84, 20));
  // Ticks across the ruler every 20 pixels; the fourth (y = 100) is long.
  for (int y = 40; y < 180; y += 20) {
    const int half = y == 100 ? 10 : 5;
    EXPECT_EQ(kRed, picture.At(100 - half, y)) << y;
    EXPECT_EQ(kWhite, picture.At(100 - half - 1, y)) << y;
    EXPECT_EQ(kRed, picture.At(100 + half - 1, y)) << y;
  }
  EXPECT_EQ(kWhite, picture.At(95, 50));
  // Downward distances are written negative, 60 pixels left of the ruler.
  ExpectRulerWithLabels(100, 20, 100, 180, 20.0, 4, {{L"-4.00", 40, 92}});
}

TEST(RulerTest, TickAtTheFarEndOnlyWhenTheRulerRunsBack) {
  // Toward larger coordinates the tenth tick (on the far end) is not drawn, so not labelled.
  ExpectRulerWithLabels(20, 50, 120, 50, 10.0, 10, {});
  ExpectRulerWithLabels(100, 20, 100, 120, 10.0, 10, {});
  // Toward smaller coordinates it is, with its label: -10 units to the left, +10 upward.
  ExpectRulerWithLabels(120, 50, 20, 50, 10.0, 10, {{L"-10.00", 5, 63}});
  ExpectRulerWithLabels(100, 120, 100, 20, 10.0, 10, {{L"10.00", 40, 12}});
}

TEST(RulerTest, OppositeRulerInvertsWithoutLabels) {
  Picture picture(200, 120);
  SetROP2(picture.Hdc(), R2_MERGEPEN);
  ASSERT_TRUE(QV_DrawTool_Scale(kToken, picture.Dc(), kRed, 20, 30, 180, 30, 20.0, 4, 1.0, TRUE,
                                TRUE));
  EXPECT_EQ(R2_MERGEPEN, GetROP2(picture.Hdc()));
  // Inverted white is black, whatever the colour; the long tick at 100 is there, its label
  // ("4.00" below the ruler) is not.
  EXPECT_EQ(RGB(0, 0, 0), picture.At(50, 30));
  EXPECT_EQ(RGB(0, 0, 0), picture.At(100, 20));
  EXPECT_EQ(0, picture.Count(kRed));
  for (int y = 46; y < 120; ++y) EXPECT_EQ(0, picture.CountInRow(RGB(0, 0, 0), y)) << y;
}

TEST(RulerTest, RefusedRulersDrawNothing) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    double step;
    int longEvery;
  } cases[] = {
      {"19 pixels", 10, 10, 29, 10, 5.0, 2},
      {"oblique", 10, 10, 60, 40, 5.0, 2},
      {"zero step", 10, 10, 100, 10, 0.0, 2},
      {"negative step", 10, 10, 100, 10, -5.0, 2},
      {"step below what can be drawn", 10, 10, 100, 10, 1e-12, 2},
      {"no step", 10, 10, 100, 10, std::numeric_limits<double>::quiet_NaN(), 2},
      {"zero long spacing", 10, 10, 100, 10, 5.0, 0},
      {"negative long spacing", 10, 10, 10, 100, 5.0, -3},
  };
  for (const Case& c : cases) {
    Picture picture(120, 120);
    EXPECT_FALSE(QV_DrawTool_Scale(kToken, picture.Dc(), kRed, c.x1, c.y1, c.x2, c.y2, c.step,
                                   c.longEvery, 1.0, FALSE, TRUE))
        << c.name;
    EXPECT_TRUE(picture.AllWhite()) << c.name;
  }
  Picture picture(120, 120);
  EXPECT_TRUE(QV_DrawTool_Scale(kToken, picture.Dc(), kRed, 10, 10, 30, 10, 5.0, 2, 1.0, FALSE,
                                FALSE));  // 20 pixels
}

TEST(ArcTest, ArcAlwaysPassesThroughTheFirstPoint) {
  Picture picture(100, 100);
  // Top, right, left of the circle (50, 50, 20): the upper half.
  drawing::DrawArc3(picture.Hdc(), kRed, CPoint(50, 30), CPoint(70, 50), CPoint(30, 50));
  Box red = picture.BoxOf(kRed);
  EXPECT_EQ(30, red.top);
  EXPECT_LE(red.bottom, 51);
  // Bottom, right, left: the lower half.
  picture.Fill(kWhite);
  drawing::DrawArc3(picture.Hdc(), kRed, CPoint(50, 70), CPoint(70, 50), CPoint(30, 50));
  red = picture.BoxOf(kRed);
  EXPECT_GE(red.top, 49);
  EXPECT_GE(red.bottom, 69);
  // Collinear points: nothing.
  picture.Fill(kWhite);
  drawing::DrawArc3(picture.Hdc(), kRed, CPoint(10, 10), CPoint(20, 20), CPoint(30, 30));
  EXPECT_TRUE(picture.AllWhite());
}

TEST(DrawingHandleTest, OtherKindsAndMissingDeviceContextDrawNothing) {
  Picture picture(100, 100);
  for (int kind : {0, 3, 4, 5}) {
    const HTOOLOBJECT bad{nullptr, kind};
    CDC* dc = picture.Dc();
    QV_DrawTool_Line(bad, dc, CPoint(10, 10), CPoint(90, 90), kRed, kRed, 5, 0, FALSE);
    QV_DrawTool_Circle1(bad, dc, CPoint(30, 50), CPoint(70, 50), CPoint(50, 30), kRed, kRed, 5, FALSE);
    QV_DrawTool_Circle2(bad, dc, 50, 50, 10, kRed);
    QV_DrawTool_Circle3(bad, dc, CPoint(30, 50), CPoint(70, 50), kRed);
    QV_DrawTool_Ellipse(bad, dc, CPoint(10, 10), CPoint(90, 90), kRed);
    QV_DrawTool_Rect(bad, dc, CPoint(10, 10), CPoint(90, 90), kRed);
    QV_DrawTool_Point(bad, dc, 50, 50, kRed);
    QV_DrawTool_PlumbLine(bad, dc, CPoint(50, 50), CPoint(90, 50), kRed, 10);
    QV_DrawTool_AHLine(bad, dc, CPoint(10, 50), CPoint(90, 50), kRed, kRed, kRed, CString(L"x"), 0);
    EXPECT_FALSE(QV_DrawTool_Scale(bad, dc, kRed, 10, 50, 90, 50, 5.0, 2, 1.0, FALSE, TRUE));
    QV_DrawTool_OppLine(bad, dc, CPoint(10, 10), CPoint(90, 90), 5, FALSE);
    QV_DrawTool_OppRect(bad, dc, CPoint(10, 10), CPoint(90, 90));
    QV_DrawTool_OppEllipse(bad, dc, CPoint(10, 10), CPoint(90, 90));
    QV_DrawTool_OppCircle1(bad, dc, 50, 50, 10);
    QV_DrawTool_OppCircle2(bad, dc, CPoint(30, 50), CPoint(70, 50));
    QV_DrawTool_OppPlumbLine(bad, dc, CPoint(50, 50), CPoint(90, 50), 10);
    QV_DrawTool_OppPoint(bad, dc, 50, 50);
  }
  QV_DrawTool_Line(kToken, nullptr, CPoint(10, 10), CPoint(90, 90), kRed, kRed, 5, 0, FALSE);
  EXPECT_FALSE(QV_DrawTool_Scale(kToken, nullptr, kRed, 10, 50, 90, 50, 5.0, 2, 1.0, FALSE, TRUE));
  EXPECT_TRUE(picture.AllWhite());

  // The calibration tool's kind draws.
  QV_DrawTool_Point(HTOOLOBJECT{nullptr, kToolKindCalibTool}, picture.Dc(), 50, 50, kRed);
  EXPECT_EQ(13, picture.BoxOf(kRed).count);
}

}  // namespace
