// The circle, arc and ellipse tools, driven through a picture tools manager by mouse input
// on a real window, their bands and records checked in a DIB canvas, and their records in
// the view's result list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "../../managers/tests/ToolTestSupport.h"
#include "tools/resources/resource.h"

namespace {

using tooltest::kBlack;
using tooltest::ExpectRows;
using tooltest::kGreen;
using tooltest::kRed;
using tooltest::kWhite;
using tooltest::Three;

constexpr double kPi = 3.141592654;  // the library's pi
constexpr double kTruePi = 3.14159265358979323846;

class CircleToolsTest : public tooltest::ToolsTest {
 protected:
  void Move(testsupport::DibCanvas& canvas, CPoint at, int nFlag = 0) {
    QV_ToolsManager_OnMouseMove(manager_, canvas.Dc(), at.x, at.y, nFlag);
  }
  void ClickAt(CPoint at) {
    QV_ToolsManager_OnLButtonDown(manager_, at);
    QV_ToolsManager_OnLButtonUp(manager_, at);
  }
  std::vector<uint32_t> CurrentBandAlone(int width, int height) {
    testsupport::DibCanvas alone(width, height);
    QV_ToolsManager_MouseMoveRefresh(manager_, alone.Dc(), 1);
    return alone.Pixels();
  }
  // The values of the one record in the list, or none.
  std::vector<double> OnlyValues() {
    std::vector<double> values;
    if (Size() != 1) return values;
    for (INT_PTR i = 0; i < Record(0)->m_arrValues.GetSize(); ++i)
      values.push_back(Record(0)->m_arrValues[i]);
    return values;
  }
};

TEST_F(CircleToolsTest, CircleFromItsDraggedDiameter) {
  struct Case {
    const char* name;
    double dX, dY, zoom;
    CPoint from, to;  // view
    bool kept;
    CPoint centre;    // picture
    double r;         // picture pixels
    double radius;
  } cases[] = {
      {"100 pixels", 1.0, 1.0, 1.0, {50, 100}, {150, 100}, true, {100, 100}, 50.0, 50.0},
      {"mean unit 1.5", 2.0, 1.0, 1.0, {50, 100}, {150, 100}, true, {100, 100}, 50.0, 75.0},
      {"squared 18", 1.0, 1.0, 1.0, {50, 100}, {53, 103}, false, {}, 0, 0},
      {"squared 25", 1.0, 1.0, 1.0, {50, 100}, {53, 104}, true, {51, 102}, 2.5, 2.5},
      // Zoom 10: 5 view pixels, but both ends on the picture point (4, 4).
      {"one picture point", 1.0, 1.0, 10.0, {40, 40}, {43, 44}, false, {}, 0, 0},
  };
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CIRCLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"mm");
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    view_->Drag(c.from, c.to);
    if (!c.kept) {
      EXPECT_EQ(0, Size());
      continue;
    }
    ASSERT_EQ(1, Size());
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(11, r.m_nToolType);
    ASSERT_EQ(1, r.m_arrCircles.GetSize());
    EXPECT_EQ(c.centre, r.m_arrCircles[0].ptCenter);
    EXPECT_DOUBLE_EQ(c.r, r.m_arrCircles[0].dRadius);
    const double values[] = {c.radius, 2 * c.radius, 2 * c.radius * kPi, c.radius * c.radius * kPi};
    ASSERT_EQ(4, r.m_arrValues.GetSize());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[i], r.m_arrValues[i], 1e-9) << i;
    ExpectRows(r, {{L"Mode", L"Manual circle"}, {L"Unit", L"mm"}, {L"Radius", Three(values[0])},
                   {L"Diameter", Three(values[1])}, {L"Perimeter", Three(values[2])},
                   {L"Area", Three(values[3])}});
  }
  // The expected figures as the rows show them.
  QV_ResultList_RemoveAll(list_);
  SetUnits(1.0, 1.0, L"mm");
  QV_ToolsManager_SetTimes(manager_, 1.0);
  view_->Drag(CPoint(50, 100), CPoint(150, 100));
  ASSERT_EQ(1, Size());
  EXPECT_STREQ(L"314.159", Record(0)->m_arrDescribe[4].strValue.GetString());
  EXPECT_STREQ(L"7853.982", Record(0)->m_arrDescribe[5].strValue.GetString());
}

TEST_F(CircleToolsTest, CircleBandOnItsDiameterWhileTheButtonIsHeld) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CIRCLE);
  testsupport::DibCanvas canvas(240, 200);
  const std::vector<uint32_t> blank = canvas.Pixels();
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(40, 100));
  Move(canvas, CPoint(100, 100));
  Move(canvas, CPoint(140, 100));
  EXPECT_TRUE(CurrentBandAlone(240, 200) == canvas.Pixels());
  // The circle on the diameter (40, 100)-(140, 100): centre (90, 100), radius 50.
  EXPECT_EQ(kBlack, canvas.At(90, 50));
  EXPECT_EQ(kWhite, canvas.At(90, 100));
  canvas.Fill(kWhite);
  Move(canvas, CPoint(120, 60), 1);  // the host repainted: nothing to erase
  EXPECT_TRUE(CurrentBandAlone(240, 200) == canvas.Pixels());
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(120, 60));
  ASSERT_EQ(1, Size());
  // With the button up nothing follows the mouse.
  canvas.Fill(kWhite);
  Move(canvas, CPoint(20, 20));
  EXPECT_TRUE(blank == canvas.Pixels());
}

TEST_F(CircleToolsTest, CircleRecordDrawnWithItsRadiusLabel) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CIRCLE);
  SetUnits(1.0, 1.0, L"mm");
  view_->Drag(CPoint(50, 100), CPoint(150, 100));
  ASSERT_EQ(1, Size());
  testsupport::DibCanvas canvas(240, 200);
  QV_ToolsManager_DrawObjectResult(manager_, canvas.Dc(), Record(0));
  // The outline: the box (50, 50)-(150, 150), one pixel right and down of the centre
  // (101, 101) less the primitive's own pixel up and left.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (canvas.At(x, y) != kRed) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(50, left);
  EXPECT_EQ(50, top);
  EXPECT_EQ(148, right);  // its right end, x 149, lies under the radius's end bar
  EXPECT_EQ(149, bottom);
  EXPECT_EQ(kGreen, canvas.At(149, 100));
  EXPECT_EQ(kRed, canvas.At(120, 100));  // the radius from (100, 100) to (149, 100)
  // The label "50.000mm" (no space) above the middle of the radius, placed by the extent the
  // canvas's font gives it; every other green pixel is an end bar.
  SIZE extent{}, shorter{};
  GetTextExtentPoint32W(canvas.Hdc(), L"50.000mm", 8, &extent);
  GetTextExtentPoint32W(canvas.Hdc(), L"50.000m", 7, &shorter);
  const int ox = (100 + 149) / 2 - extent.cx / 2, oy = 100 - extent.cy - 2;
  int textRight = INT_MIN, textPixels = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (canvas.At(x, y) != kGreen) continue;
      const bool bar = (x == 100 || x == 149) && std::abs(y - 100) <= 8;
      const bool text = ox <= x && x < ox + extent.cx && oy <= y && y < oy + extent.cy;
      EXPECT_TRUE(bar || text) << x << "," << y;
      if (text && !bar) {
        ++textPixels;
        textRight = std::max(textRight, x);
      }
    }
  }
  EXPECT_GT(textPixels, 20);
  EXPECT_GE(textRight, ox + shorter.cx);  // the last "m" is drawn
}

TEST_F(CircleToolsTest, CircleAndEllipseWithNonSquarePixelsAndZoom) {
  SetUnits(0.625, 1.25, L"um");
  QV_ToolsManager_SetTimes(manager_, 2.0);
  const CPoint drags[][2] = {{{40, 60}, {200, 180}}, {{300, 40}, {120, 250}}, {{80, 80}, {90, 230}}};
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CIRCLE);
  for (const auto& d : drags) {
    SCOPED_TRACE(testing::Message() << "circle to " << d[1].x << "," << d[1].y);
    QV_ResultList_RemoveAll(list_);
    view_->Drag(d[0], d[1]);
    const std::vector<double> v = OnlyValues();
    ASSERT_EQ(4u, v.size());
    const double r = 0.5 * std::hypot((d[0].x - d[1].x) / 2.0, (d[0].y - d[1].y) / 2.0);
    const double mean = (0.625 + 1.25) / 2;
    const double expected[] = {r * mean, 2 * r * mean, 2 * r * mean * kPi, r * r * mean * mean * kPi};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], v[i], expected[i] * 1e-9) << i;
  }
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ELLIPSE);
  for (const auto& d : drags) {
    SCOPED_TRACE(testing::Message() << "ellipse to " << d[1].x << "," << d[1].y);
    QV_ResultList_RemoveAll(list_);
    view_->Drag(d[0], d[1]);
    const std::vector<double> v = OnlyValues();
    ASSERT_EQ(5u, v.size());
    // Semi-axes on the object, from the picture box.
    const double a = std::abs(d[0].x - d[1].x) / 2.0 * 0.625 / 2;
    const double b = std::abs(d[0].y - d[1].y) / 2.0 * 1.25 / 2;
    // The perimeter integrated by Simpson's rule over the quarter arc.
    const int n = 20000;
    const double h = (kTruePi / 2) / n;
    auto speed = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
    double sum = speed(0) + speed(kTruePi / 2);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * speed(i * h);
    const double perimeter = 4.0 * sum * h / 3.0;
    EXPECT_NEAR(perimeter, v[0], 1e-6);
    EXPECT_NEAR(kTruePi * a * b, v[1], kTruePi * a * b * 1e-9);
    EXPECT_NEAR(2 * std::min(a, b), v[2], 1e-9);
    EXPECT_NEAR(2 * std::max(a, b), v[3], 1e-9);
    EXPECT_NEAR(std::min(a, b) / std::max(a, b), v[4], 1e-12);
  }
}

TEST_F(CircleToolsTest, EllipseFromItsDraggedBox) {
  struct Case {
    const char* name;
    double zoom;
    CPoint from, to;
    bool kept;
    double perimeter, area, minor, major, ratio;
  } cases[] = {
      // The true perimeter of 100 x 50 (the 2 pi B + 4 (A - B) estimate gave 257.080).
      {"100 x 50", 1.0, {50, 100}, {150, 150}, true, 242.2112055, 3926.990817, 50, 100, 0.5},
      {"50 x 100", 1.0, {150, 150}, {100, 50}, true, 242.2112055, 3926.990817, 50, 100, 0.5},
      {"100 x 100", 1.0, {50, 50}, {150, 150}, true, 314.1592654, 7853.981635, 100, 100, 1.0},
      {"100 x 4", 1.0, {50, 100}, {150, 104}, false, 0, 0, 0, 0, 0},
      {"4 x 100", 1.0, {50, 100}, {54, 200}, false, 0, 0, 0, 0, 0},
      // Zoom 10: 60 x 5 view pixels, but a box of no picture height.
      {"no picture height", 10.0, {40, 35}, {100, 44}, false, 0, 0, 0, 0, 0},
  };
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ELLIPSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    view_->Drag(c.from, c.to);
    if (!c.kept) {
      EXPECT_EQ(0, Size());
      continue;
    }
    ASSERT_EQ(1, Size());
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(4, r.m_nToolType);
    ASSERT_EQ(1, r.m_arrEllipses.GetSize());
    EXPECT_EQ(c.from, r.m_arrEllipses[0].pt1);
    EXPECT_EQ(c.to, r.m_arrEllipses[0].pt2);
    const double values[] = {c.perimeter, c.area, c.minor, c.major, c.ratio};
    ASSERT_EQ(5, r.m_arrValues.GetSize());
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(values[i], r.m_arrValues[i], 1e-6) << i;
    ExpectRows(r, {{L"Mode", L"Ellipse"}, {L"Unit", L"um"}, {L"Perimeter", Three(values[0])},
                   {L"Area", Three(values[1])}, {L"Minor diameter", Three(values[2])},
                   {L"Major diameter", Three(values[3])}, {L"Axis ratio", Three(values[4])}});
  }
}

TEST_F(CircleToolsTest, EllipseBandAndRecord) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ELLIPSE);
  testsupport::DibCanvas canvas(240, 200);
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(50, 60));
  Move(canvas, CPoint(120, 90));
  Move(canvas, CPoint(150, 110));
  EXPECT_TRUE(CurrentBandAlone(240, 200) == canvas.Pixels());
  EXPECT_EQ(kBlack, canvas.At(70, 60));  // the box's top side
  EXPECT_EQ(kBlack, canvas.At(50, 70));  // its left side
  Move(canvas, CPoint(150, 110));         // drawn twice: the picture as it was
  Move(canvas, CPoint(150, 110));
  EXPECT_TRUE(CurrentBandAlone(240, 200) == canvas.Pixels());
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(150, 110));
  ASSERT_EQ(1, Size());
  testsupport::DibCanvas drawn(240, 200);
  QV_ToolsManager_DrawObjectResult(manager_, drawn.Dc(), Record(0));
  EXPECT_EQ(kRed, drawn.At(100, 60));   // the top of the ellipse, no box
  EXPECT_EQ(kWhite, drawn.At(52, 62));  // a corner of the box stays empty
  EXPECT_EQ(kRed, drawn.At(50, 85));
  EXPECT_EQ(kRed, drawn.At(149, 85));
  EXPECT_EQ(0, drawn.Count(kGreen));
}

TEST_F(CircleToolsTest, ArcFromTwoEndsAndAPointOnIt) {
  struct Case {
    const char* name;
    CPoint end1, end2, third;
    double degrees, length, radius;
  } cases[] = {
      {"three quarters", {150, 100}, {100, 50}, {100, 150}, 270.0, 75 * kPi, 50.0},
      {"ends swapped", {100, 50}, {150, 100}, {100, 150}, 270.0, 75 * kPi, 50.0},
      {"one quarter", {150, 100}, {100, 50}, {130, 60}, 90.0, 25 * kPi, 50.0},
  };
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ARC);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    view_->Click(c.end1);
    view_->Click(c.end2);
    EXPECT_EQ(0, Size());
    view_->Click(c.third);
    ASSERT_EQ(1, Size());
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(5, r.m_nToolType);
    ASSERT_EQ(3, r.m_arrPoints.GetSize());
    EXPECT_EQ(c.third, r.m_arrPoints[0]);
    EXPECT_EQ(c.end1, r.m_arrPoints[1]);
    EXPECT_EQ(c.end2, r.m_arrPoints[2]);
    ASSERT_EQ(4, r.m_arrValues.GetSize());
    EXPECT_NEAR(c.degrees, r.m_arrValues[0], 1e-6);
    EXPECT_NEAR(c.length, r.m_arrValues[1], 1e-6);
    EXPECT_NEAR(c.radius, r.m_arrValues[2], 1e-9);
    EXPECT_NEAR(2 * c.radius, r.m_arrValues[3], 1e-9);
    ExpectRows(r, {{L"Mode", L"Manual arc"}, {L"Unit", L"Degree"},
                   {L"Arc angle", Three(r.m_arrValues[0])}, {L"Arc length", Three(r.m_arrValues[1])},
                   {L"Radius", Three(r.m_arrValues[2])}, {L"Diameter", Three(r.m_arrValues[3])}});
  }
  // The expected figures exactly, as the rows show them.
  EXPECT_EQ(1, Size());
  QV_ResultList_RemoveAll(list_);
  for (CPoint at : {CPoint(150, 100), CPoint(100, 50), CPoint(100, 150)}) view_->Click(at);
  ASSERT_EQ(1, Size());
  EXPECT_STREQ(L"270.000", Record(0)->m_arrDescribe[2].strValue.GetString());
  EXPECT_STREQ(L"235.619", Record(0)->m_arrDescribe[3].strValue.GetString());
  EXPECT_STREQ(L"50.000", Record(0)->m_arrDescribe[4].strValue.GetString());
  EXPECT_STREQ(L"100.000", Record(0)->m_arrDescribe[5].strValue.GetString());
}

// The arc around the exact circle through its three points, against that circle's centre
// found here by the determinant formula: shallow arcs, centres between pixels, zoom and
// pixels that are not square.
TEST_F(CircleToolsTest, ArcAroundTheExactCircumcentre) {
  struct Case {
    const char* name;
    CPoint end1, end2, third;  // picture points, clicked at `zoom` times them
    double zoom, dX, dY;
  } cases[] = {
      {"shallow", {100, 100}, {300, 100}, {200, 117}, 1, 1, 1},
      {"very shallow", {20, 200}, {380, 203}, {200, 196}, 1, 1, 1},
      {"centre between pixels", {100, 100}, {201, 100}, {150, 150}, 1, 1, 1},
      {"centre between pixels both ways", {10, 21}, {111, 40}, {60, 90}, 1, 1, 1},
      {"major arc", {100, 100}, {141, 107}, {120, 30}, 1, 1, 1},
      {"zoom 4", {25, 25}, {75, 25}, {50, 29}, 4, 1, 1},
      {"non-square pixels", {100, 100}, {300, 100}, {200, 117}, 1, 0.625, 1.25},
      {"non-square pixels at zoom 2", {60, 40}, {170, 75}, {100, 80}, 2, 0.625, 1.25},
  };
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ARC);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"um");
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    auto view = [&c](CPoint p) { return CPoint(static_cast<int>(p.x * c.zoom), static_cast<int>(p.y * c.zoom)); };
    for (CPoint p : {c.end1, c.end2, c.third}) view_->Click(view(p));
    const std::vector<double> v = OnlyValues();
    ASSERT_EQ(4u, v.size());
    // The circumcentre of the picture points.
    const double ax = c.end1.x, ay = c.end1.y, bx = c.end2.x, by = c.end2.y, tx = c.third.x, ty = c.third.y;
    const double d = 2 * (ax * (by - ty) + bx * (ty - ay) + tx * (ay - by));
    const double ux = ((ax * ax + ay * ay) * (by - ty) + (bx * bx + by * by) * (ty - ay) +
                       (tx * tx + ty * ty) * (ay - by)) / d;
    const double uy = ((ax * ax + ay * ay) * (tx - bx) + (bx * bx + by * by) * (ax - tx) +
                       (tx * tx + ty * ty) * (bx - ax)) / d;
    const double r = std::hypot(ax - ux, ay - uy);
    // The arc from one end to the other that passes through the third point.
    auto angleOf = [&](double x, double y) { return std::atan2(y - uy, x - ux); };
    auto sweep = [](double from, double to) { return std::fmod(to - from + 4 * kTruePi, 2 * kTruePi); };
    const double toEnd2 = sweep(angleOf(ax, ay), angleOf(bx, by));
    const double toThird = sweep(angleOf(ax, ay), angleOf(tx, ty));
    const double theta = toThird < toEnd2 ? toEnd2 : 2 * kTruePi - toEnd2;
    const double mean = (c.dX + c.dY) / 2;
    EXPECT_NEAR(theta * 180 / kTruePi, v[0], 1e-6);
    EXPECT_NEAR(r * theta * mean, v[1], 1e-6 * r);
    EXPECT_NEAR(r * mean, v[2], 1e-9 * r);
    EXPECT_NEAR(2 * r * mean, v[3], 1e-9 * r);
    std::printf("arc %s: %.3f degrees, length %.3f\n", c.name, v[0], v[1]);
  }
  // The figures of the shallow arc as the rows show them: 39.294 and 207.537 around the
  // centre rounded to a pixel.
  SetUnits(1, 1, L"um");
  QV_ToolsManager_SetTimes(manager_, 1.0);
  QV_ResultList_RemoveAll(list_);
  for (CPoint at : {CPoint(100, 100), CPoint(300, 100), CPoint(200, 117)}) view_->Click(at);
  ASSERT_EQ(1, Size());
  EXPECT_STREQ(L"38.592", Record(0)->m_arrDescribe[2].strValue.GetString());
  EXPECT_STREQ(L"203.831", Record(0)->m_arrDescribe[3].strValue.GetString());
}

TEST_F(CircleToolsTest, ArcIgnoresPointsThatMakeNoArc) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ARC);
  view_->Click(CPoint(150, 100));
  view_->Click(CPoint(150, 100));  // the second end on the first: still step 1
  view_->Click(CPoint(100, 50));
  view_->Click(CPoint(153, 100));  // 3 pixels from an end
  view_->Click(CPoint(100, 47));   // 3 pixels from the other
  view_->Click(CPoint(200, 150));  // on the line through the ends
  view_->Click(CPoint(125, 75));   // between them
  EXPECT_EQ(0, Size());
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  view_->Click(CPoint(100, 150));  // 4 pixels would do; this one is on the circle
  ASSERT_EQ(1, Size());
  EXPECT_EQ(CPoint(100, 150), Record(0)->m_arrPoints[0]);
  EXPECT_NEAR(270.0, Record(0)->m_arrValues[0], 1e-6);
  // Exactly 4 pixels from an end is far enough.
  QV_ResultList_RemoveAll(list_);
  for (CPoint at : {CPoint(150, 100), CPoint(100, 50), CPoint(150, 104)}) view_->Click(at);
  EXPECT_EQ(1, Size());
}

TEST_F(CircleToolsTest, ArcBandIsErasedExactlyWhenItIsOnTheCanvas) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ARC);
  testsupport::DibCanvas canvas(260, 220);
  const std::vector<uint32_t> blank = canvas.Pixels();
  auto expectCurrentBandOnly = [&](const char* when) {
    EXPECT_TRUE(CurrentBandAlone(260, 220) == canvas.Pixels()) << when;
  };
  Move(canvas, CPoint(150, 100));
  ClickAt(CPoint(150, 100));
  Move(canvas, CPoint(100, 50));
  EXPECT_TRUE(blank == canvas.Pixels()) << "no band before both ends are given";
  ClickAt(CPoint(100, 50));
  Move(canvas, CPoint(100, 150));
  EXPECT_GT(canvas.Count(kBlack), 100);
  EXPECT_EQ(kBlack, canvas.At(125, 100));  // the radius from (150, 100) to the centre
  expectCurrentBandOnly("step 2");
  Move(canvas, CPoint(60, 110));
  expectCurrentBandOnly("after a move");
  // The band follows the mouse with the button held too.
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(60, 110));
  Move(canvas, CPoint(153, 100));
  expectCurrentBandOnly("button held");
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(153, 100));  // ignored: 3 pixels from an end
  Move(canvas, CPoint(70, 120));
  expectCurrentBandOnly("after an ignored release");
  canvas.Fill(kWhite);
  QV_ToolsManager_MouseMoveRefresh(manager_, canvas.Dc(), 1);
  expectCurrentBandOnly("after a repaint");
  canvas.Fill(kWhite);
  Move(canvas, CPoint(100, 150), 1);
  expectCurrentBandOnly("after a move with the flag");
  ClickAt(CPoint(100, 150));
  ASSERT_EQ(1, Size());
  Move(canvas, CPoint(30, 30));
  EXPECT_TRUE(blank == canvas.Pixels()) << "after processing";
}

TEST_F(CircleToolsTest, ArcRecordDrawsItsRadiiAndTheArcThroughTheThirdPoint) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ARC);
  for (CPoint at : {CPoint(150, 100), CPoint(100, 50), CPoint(100, 150)}) view_->Click(at);
  ASSERT_EQ(1, Size());
  testsupport::DibCanvas canvas(220, 200);
  QV_ToolsManager_DrawObjectResult(manager_, canvas.Dc(), Record(0));
  EXPECT_EQ(kGreen, canvas.At(125, 100));  // the radius from (150, 100)
  EXPECT_EQ(kGreen, canvas.At(100, 75));   // the radius from (100, 50)
  auto redNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (canvas.At(x + dx, y + dy) == kRed) return true;
    return false;
  };
  EXPECT_TRUE(redNear(100, 150));  // through the third point
  EXPECT_TRUE(redNear(50, 100));
  EXPECT_FALSE(redNear(135, 65));  // not over the open quarter
  EXPECT_GT(canvas.Count(kRed), 200);
}

TEST_F(CircleToolsTest, ValuesThatAreNoNumbersAreNeverStored) {
  for (double unit : {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    SetUnits(unit, 1.0, L"um");
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_CIRCLE);
    view_->Drag(CPoint(20, 30), CPoint(80, 90));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_ELLIPSE);
    view_->Drag(CPoint(20, 30), CPoint(80, 90));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_ARC);
    for (CPoint at : {CPoint(150, 100), CPoint(100, 50), CPoint(100, 150)}) view_->Click(at);
  }
  EXPECT_EQ(0, Size());
}

// The Chinese build names the rows in its own texts; the arc's unit row is fixed.
TEST(CircleToolsChineseTest, RowsOfTheThreeTools) {
  const tooltest::LoadedToolsBuild ch(L"Measurix_CH.dll", L"mm");
  ASSERT_TRUE(ch.Complete());
  ch.Command(ID_TOOL_CIRCLE);
  ch.Down(CPoint(0, 0));
  ch.Up(CPoint(100, 0));
  ch.Command(ID_TOOL_ARC);
  for (CPoint at : {CPoint(150, 100), CPoint(100, 50), CPoint(100, 150)}) ch.Click(at);
  ch.Command(ID_TOOL_ELLIPSE);
  ch.Down(CPoint(0, 0));
  ch.Up(CPoint(100, 50));
  CObjectResult* circle = ch.At(0);
  CObjectResult* arc = ch.At(1);
  CObjectResult* ellipse = ch.At(2);
  ASSERT_TRUE(circle && arc && ellipse);
  ExpectRows(*circle, {{L"模式", L"手动测圆"}, {L"单位", L"mm"}, {L"半径", L"50.000"},
                       {L"直径", L"100.000"}, {L"周长", L"314.159"}, {L"面积", L"7853.982"}});
  ExpectRows(*arc, {{L"模式", L"手动测圆弧"}, {L"单位", L"弧度"}, {L"弧度", L"270.000"},
                    {L"弧长", L"235.619"}, {L"半径", L"50.000"}, {L"直径", L"100.000"}});
  ExpectRows(*ellipse, {{L"模式", L"椭圆"}, {L"单位", L"mm"}, {L"周长", L"242.211"},
                        {L"面积", L"3926.991"}, {L"短直径", L"50.000"}, {L"长直径", L"100.000"},
                        {L"均匀度", L"0.500"}});
}

}  // namespace
