// The hand angle and four-point angle tools, driven through a picture tools manager by mouse
// input on a real window, and the records that reach the view's result list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "../../managers/tests/ToolTestSupport.h"
#include "api/DrawingApi.h"
#include "geometry/PlaneGeometry.h"
#include "tools/resources/resource.h"

namespace {

using tooltest::kBlack;
using tooltest::ExpectRows;
using tooltest::kGreen;
using tooltest::kRed;
using tooltest::kWhite;
using tooltest::Three;

// Degrees per radian by the library's pi (3.141592654), as every angle it stores is converted.
constexpr double kDegrees = geometry::kDegreesPerRadian;
// A right angle in those degrees: a hair under 90, and "90.000" in the rows.
const double kRightAngle = std::atan2(1.0, 0.0) * kDegrees;

using AngleToolsTest = tooltest::ToolsTest;

// The angle between picture arms u and v scaled by the pixel size, as the object has it.
double ObjectAngle(double ux, double uy, double vx, double vy, double dX, double dY) {
  ux *= dX, vx *= dX, uy *= dY, vy *= dY;
  return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * kDegrees;
}

bool Relative(double expected, double got) {
  return std::fabs(got - expected) <= 1e-9 * std::fabs(expected);
}

void ExpectArms(const CObjectResult& r, CPoint end1, CPoint vertex, CPoint end2) {
  ASSERT_EQ(2, r.m_arrLines.GetSize());
  EXPECT_EQ(end1, r.m_arrLines[0].ptStart);
  EXPECT_EQ(vertex, r.m_arrLines[0].ptEnd);
  EXPECT_EQ(end2, r.m_arrLines[1].ptStart);
  EXPECT_EQ(vertex, r.m_arrLines[1].ptEnd);
}

TEST_F(AngleToolsTest, HandAngleFromTwoArmEndsAndTheVertex) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
  struct Case {
    const char* name;
    double dX, dY;
    CPoint a, b, vertex;
    double degrees;
  } cases[] = {
      {"right angle", 1, 1, {250, 200}, {150, 100}, {150, 200}, 90},
      {"45 degrees", 1, 1, {250, 200}, {250, 100}, {150, 200}, 45},
      {"135 degrees", 1, 1, {250, 200}, {50, 100}, {150, 200}, 135},
      {"same direction", 1, 1, {250, 200}, {350, 200}, {150, 200}, 0},
      {"straight", 1, 1, {250, 200}, {50, 200}, {150, 200}, 180},
      {"equal pixel sizes do not change it", 2.5, 2.5, {250, 200}, {150, 100}, {150, 200}, 90},
      // A 45-degree diagonal of pixels twice as wide as high is atan(1/2) on the object.
      {"wide pixels", 2, 1, {250, 200}, {250, 100}, {150, 200}, 26.565051177077990},
      // Arms (10, 0) and (3, 10): the rounded foot of the perpendicular gave 71.565.
      {"exact, no rounded foot", 1, 1, {110, 100}, {103, 110}, {100, 100}, 73.300755766006350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"mm");
    view_->Click(c.a);
    view_->Click(c.b);
    EXPECT_EQ(0, Size());
    view_->Click(c.vertex);
    ASSERT_EQ(1, Size());
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(12, r.m_nToolType);
    ExpectArms(r, c.a, c.vertex, c.b);
    ASSERT_EQ(1, r.m_arrValues.GetSize());
    EXPECT_NEAR(c.degrees, r.m_arrValues[0], 1e-9 * std::max(1.0, c.degrees));
    ASSERT_EQ(2, r.m_arrColors.GetSize());
    EXPECT_EQ(kRed, r.m_arrColors[0]);
    EXPECT_EQ(kGreen, r.m_arrColors[1]);
    // The unit row is the angle's own, whatever unit the host set.
    ExpectRows(r, {{L"Mode", L"Angle"}, {L"Unit", L"Degrees"}, {L"Angle", Three(c.degrees)}});
  }
}

TEST_F(AngleToolsTest, HandAngleVertexCloserThanFourPixelsIsIgnored) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
  view_->Click(CPoint(250, 200));
  view_->Click(CPoint(150, 100));
  view_->Click(CPoint(153, 100));  // 3 pixels from B
  view_->Click(CPoint(250, 197));  // 3 pixels from A
  view_->Press(CPoint(20, 20));    // the vertex is where the button is released
  view_->Release(CPoint(246, 200));  // exactly 4 pixels from A: taken
  ASSERT_EQ(1, Size());
  ExpectArms(*Record(0), CPoint(250, 200), CPoint(246, 200), CPoint(150, 100));
  // Before the last click the figure is not complete.
  view_->Click(CPoint(100, 100));
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  QV_ToolsManager_UnDo(manager_);  // back to no click at all
  view_->Click(CPoint(250, 200));
  view_->Click(CPoint(150, 100));
  view_->Click(CPoint(150, 200));
  ASSERT_EQ(2, Size());
  EXPECT_NEAR(kRightAngle, Record(1)->m_arrValues[0], 1e-9);
}

TEST_F(AngleToolsTest, AnArmWithoutPictureLengthIsMeasuredAndAValueThatIsNoNumberNeverStored) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
  // At zoom 10 the vertex 4 view pixels from A falls on A's picture pixel: the click that
  // completes the figure was taken, so the angle is that of the clicked arms.
  QV_ToolsManager_SetTimes(manager_, 10.0);
  view_->Click(CPoint(100, 100));
  view_->Click(CPoint(200, 150));
  view_->Click(CPoint(104, 100));
  ASSERT_EQ(1, Size());
  EXPECT_NEAR(ObjectAngle(-4, 0, 96, 50, 1, 1), Record(0)->m_arrValues[0], 1e-9);
  ExpectArms(*Record(0), CPoint(10, 10), CPoint(10, 10), CPoint(20, 15));
  QV_ResultList_RemoveAll(list_);
  view_->Click(CPoint(100, 100));
  view_->Click(CPoint(200, 150));
  view_->Click(CPoint(200, 100));
  ASSERT_EQ(1, Size());
  EXPECT_NEAR(kRightAngle, Record(0)->m_arrValues[0], 1e-9);
  QV_ToolsManager_SetTimes(manager_, 1.0);

  for (double unit : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, 0.0}) {
    SCOPED_TRACE(unit);
    SetUnits(unit, 1.0, L"um");
    view_->Click(CPoint(250, 200));
    view_->Click(CPoint(250, 100));
    view_->Click(CPoint(150, 200));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_FOUR_POINT_ANGLE);
    for (CPoint p : {CPoint(10, 10), CPoint(110, 10), CPoint(60, 60), CPoint(160, 160)}) {
      view_->Click(p);
    }
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
    EXPECT_EQ(1, Size());
  }
}

TEST_F(AngleToolsTest, FourPointAngleAtTheIntersection) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_FOUR_POINT_ANGLE);
  struct Case {
    const char* name;
    CPoint p1, p2, p3, p4;
    CPoint end1, vertex, end2;
    double degrees;
  } cases[] = {
      {"right angle", {10, 10}, {110, 10}, {50, 60}, {50, 160}, {110, 10}, {50, 10}, {50, 160}, 90},
      {"vertex on the first point", {10, 10}, {110, 10}, {60, 60}, {160, 160}, {110, 10}, {10, 10},
       {160, 160}, 45},
      {"vertex outside both lines", {10, 10}, {60, 10}, {100, 50}, {100, 100}, {10, 10},
       {100, 10}, {100, 100}, 90},
      // The vertex (100, 10) halves the first line: its arm runs to the second point.
      {"tie goes to the second point", {50, 10}, {150, 10}, {120, 50}, {140, 90}, {150, 10},
       {100, 10}, {140, 90}, std::atan2(2.0, 1.0) * kDegrees},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    for (CPoint p : {c.p1, c.p2, c.p3}) view_->Click(p);
    EXPECT_EQ(0, Size());
    view_->Click(c.p4);
    ASSERT_EQ(1, Size());
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(13, r.m_nToolType);
    ExpectArms(r, c.end1, c.vertex, c.end2);
    EXPECT_NEAR(c.degrees, r.m_arrValues[0], 1e-9 * c.degrees);
    ExpectRows(r, {{L"Mode", L"Four-point angle"},
                   {L"Unit", L"Degrees"},
                   {L"Angle", Three(c.degrees)}});
  }
}

TEST_F(AngleToolsTest, FourPointClicksThatGiveNoVertexAreIgnored) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_FOUR_POINT_ANGLE);
  view_->Click(CPoint(10, 10));
  view_->Click(CPoint(10, 10));    // the line's first point again
  view_->Click(CPoint(110, 10));
  view_->Click(CPoint(50, 60));
  view_->Click(CPoint(150, 60));   // parallel to the first line
  view_->Click(CPoint(50, 60));    // the second line's first point again
  EXPECT_EQ(0, Size());
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));  // still waiting for the fourth point
  view_->Click(CPoint(50, 160));
  ASSERT_EQ(1, Size());
  ExpectArms(*Record(0), CPoint(110, 10), CPoint(50, 10), CPoint(50, 160));
  EXPECT_NEAR(kRightAngle, Record(0)->m_arrValues[0], 1e-9);
}

// Two nearly parallel lines at a zoom where their picture points make them parallel: the
// fourth click was taken, so the angle is recorded, that of the clicked lines.
TEST_F(AngleToolsTest, FourPointAngleOfNearlyParallelLinesAtHighZoom) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_FOUR_POINT_ANGLE);
  struct Case {
    double zoom, dX, dY;
    CPoint p1, p2, p3, p4;  // view
  } cases[] = {
      {4, 1, 1, {20, 40}, {380, 40}, {20, 80}, {380, 81}},
      {8, 1, 1, {20, 40}, {380, 40}, {20, 80}, {380, 81}},
      {8, 1, 1, {100, 280}, {101, 40}, {140, 280}, {140, 40}},
      {4, 0.625, 1.25, {380, 41}, {20, 40}, {20, 80}, {380, 78}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " to " << c.p4.x << "," << c.p4.y);
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"um");
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    for (CPoint p : {c.p1, c.p2, c.p3, c.p4}) view_->Click(p);
    ASSERT_EQ(1, Size());
    const double d1x = c.p2.x - c.p1.x, d1y = c.p2.y - c.p1.y, d2x = c.p4.x - c.p3.x, d2y = c.p4.y - c.p3.y;
    const double t = ((c.p3.x - c.p1.x) * d2y - (c.p3.y - c.p1.y) * d2x) / (d1x * d2y - d1y * d2x);
    const double ox = c.p1.x + t * d1x, oy = c.p1.y + t * d1y;
    auto farther = [&](CPoint s, CPoint e) {
      return std::hypot(s.x - ox, s.y - oy) > std::hypot(e.x - ox, e.y - oy) ? s : e;
    };
    const CPoint e1 = farther(c.p1, c.p2), e2 = farther(c.p3, c.p4);
    const double expected = ObjectAngle(e1.x - ox, e1.y - oy, e2.x - ox, e2.y - oy, c.dX, c.dY);
    EXPECT_NEAR(expected, Record(0)->m_arrValues[0], 1e-9 * std::max(1.0, expected));
    std::printf("four-point angle at zoom %.0f: %.6f degrees\n", c.zoom, Record(0)->m_arrValues[0]);
  }
  QV_ToolsManager_SetTimes(manager_, 1.0);
}

// Non-square pixels and zoom: the angle computed here from the picture points, scaled to
// micrometres.
TEST_F(AngleToolsTest, NonSquarePixelsAtZoomTwo) {
  constexpr double kX = 0.625, kY = 1.25;
  SetUnits(kX, kY, L"um");
  QV_ToolsManager_SetTimes(manager_, 2.0);

  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
  const CPoint a(130, 40), b(30, 110), v(60, 60);  // picture points, clicked at twice them
  for (CPoint p : {a, b, v}) view_->Click(CPoint(p.x * 2, p.y * 2));
  ASSERT_EQ(1, Size());
  ExpectArms(*Record(0), a, v, b);
  const double hand = ObjectAngle(a.x - v.x, a.y - v.y, b.x - v.x, b.y - v.y, kX, kY);
  EXPECT_TRUE(Relative(hand, Record(0)->m_arrValues[0])) << hand << " " << Record(0)->m_arrValues[0];

  // Two lines meeting between pixels; the angle is that of the lines at their true meeting
  // point, with the arms toward each line's farther end.
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_FOUR_POINT_ANGLE);
  const CPoint p1(10, 20), p2(130, 57), p3(40, 130), p4(71, 11);
  for (CPoint p : {p1, p2, p3, p4}) view_->Click(CPoint(p.x * 2, p.y * 2));
  ASSERT_EQ(2, Size());
  const double d1x = p2.x - p1.x, d1y = p2.y - p1.y, d2x = p4.x - p3.x, d2y = p4.y - p3.y;
  const double t = ((p3.x - p1.x) * d2y - (p3.y - p1.y) * d2x) / (d1x * d2y - d1y * d2x);
  const double ox = p1.x + t * d1x, oy = p1.y + t * d1y;
  auto farther = [&](CPoint s, CPoint e) {
    return std::hypot(s.x - ox, s.y - oy) > std::hypot(e.x - ox, e.y - oy) ? s : e;
  };
  const CPoint e1 = farther(p1, p2), e2 = farther(p3, p4);
  const double four = ObjectAngle(e1.x - ox, e1.y - oy, e2.x - ox, e2.y - oy, kX, kY);
  EXPECT_TRUE(Relative(four, Record(1)->m_arrValues[0])) << four << " " << Record(1)->m_arrValues[0];
  EXPECT_EQ(e1, Record(1)->m_arrLines[0].ptStart);
  EXPECT_EQ(e2, Record(1)->m_arrLines[1].ptStart);
}

TEST_F(AngleToolsTest, RecordIsTwoLinesAndTheAngleBelowTheVertex) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
  view_->Click(CPoint(150, 40));
  view_->Click(CPoint(40, 100));
  view_->Click(CPoint(40, 40));
  ASSERT_EQ(1, Size());
  testsupport::DibCanvas picture(240, 160);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  EXPECT_EQ(kRed, picture.At(100, 40));
  EXPECT_EQ(kRed, picture.At(40, 80));
  // "90.000" in the canvas's font, its top-left corner two pixels below the vertex.
  SIZE extent{};
  GetTextExtentPoint32W(picture.Hdc(), L"90.000", 6, &extent);
  int left = 1000, top = 1000, right = -1, bottom = -1;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (picture.At(x, y) != kGreen) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0);
  EXPECT_GE(left, 40);
  EXPECT_GE(top, 42);
  EXPECT_LT(right, 40 + extent.cx);
  EXPECT_LT(bottom, 42 + extent.cy);
  EXPECT_GT(right - left, extent.cx / 2);  // the whole text, not a stray pixel
  // Without its value it is not drawn.
  Record(0)->m_arrValues.RemoveAll();
  picture.Fill(kWhite);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  EXPECT_EQ(0, picture.Count(kRed) + picture.Count(kGreen));
}

TEST_F(AngleToolsTest, MarksOfTheClickedPointsWhileTheFigureIsOpen) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
  testsupport::DibCanvas picture(240, 160);
  view_->Click(CPoint(150, 40));
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(13, picture.Count(kGreen));
  view_->Click(CPoint(40, 100));
  picture.Fill(kWhite);
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(26, picture.Count(kGreen));
  EXPECT_EQ(kGreen, picture.At(40, 97));

  QV_ToolsManager_OnCommand(manager_, ID_TOOL_FOUR_POINT_ANGLE);
  view_->Click(CPoint(20, 30));
  picture.Fill(kWhite);
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(13, picture.Count(kGreen));
  view_->Click(CPoint(120, 30));
  picture.Fill(kWhite);
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(240, picture.Count(kRed));  // the first line across the whole canvas
  EXPECT_EQ(0, picture.Count(kGreen));
  view_->Click(CPoint(60, 80));
  picture.Fill(kWhite);
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(240, picture.Count(kRed));
  EXPECT_EQ(13, picture.Count(kGreen));
}

// The canvas is the background plus exactly the band that is on screen now: the lines from
// each of `from` to `to`, drawn once under R2_NOT on a blank canvas.
void ExpectOnlyBand(testsupport::DibCanvas& picture, const std::vector<CPoint>& from, CPoint to) {
  testsupport::DibCanvas expected(picture.Width(), picture.Height());
  const HTOOLOBJECT token{nullptr, kToolKindDrawTool};
  for (const CPoint& f : from) QV_DrawTool_OppLine(token, expected.Dc(), f, to, 0, TRUE);
  EXPECT_TRUE(expected.Pixels() == picture.Pixels());
  EXPECT_GT(picture.Count(kBlack), 0);
}

TEST_F(AngleToolsTest, HandAngleBandIsTheBackgroundPlusTheCurrentArms) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_ANGLE);
  testsupport::DibCanvas picture(240, 200);
  CDC* dc = picture.Dc();
  auto click = [&](CPoint p) {
    QV_ToolsManager_OnLButtonDown(manager_, p);
    QV_ToolsManager_OnLButtonUp(manager_, p);
  };
  const CPoint a(200, 40), b(40, 160);
  click(a);
  QV_ToolsManager_OnMouseMove(manager_, dc, 100, 100, 0);  // no band before both ends
  click(b);
  EXPECT_EQ(0, picture.Count(kBlack));
  QV_ToolsManager_OnMouseMove(manager_, dc, 120, 120, 0);
  QV_ToolsManager_OnMouseMove(manager_, dc, 60, 60, 0);
  ExpectOnlyBand(picture, {a, b}, CPoint(60, 60));
  // A release too close to an end is ignored; the band stays and the next move erases it.
  click(CPoint(42, 160));
  QV_ToolsManager_OnMouseMove(manager_, dc, 42, 160, 0);
  QV_ToolsManager_OnMouseMove(manager_, dc, 80, 30, 0);
  ExpectOnlyBand(picture, {a, b}, CPoint(80, 30));
  // Back on the point of the last release, and on: the band there is erased like any other.
  QV_ToolsManager_OnMouseMove(manager_, dc, 42, 160, 0);
  QV_ToolsManager_OnMouseMove(manager_, dc, 90, 90, 0);
  ExpectOnlyBand(picture, {a, b}, CPoint(90, 90));
  // Repaints: the host says so, and nothing is erased.
  picture.Fill(kWhite);
  QV_ToolsManager_OnMouseMove(manager_, dc, 100, 60, 1);
  ExpectOnlyBand(picture, {a, b}, CPoint(100, 60));
  picture.Fill(kWhite);
  QV_ToolsManager_MouseMoveRefresh(manager_, dc, 1);
  ExpectOnlyBand(picture, {a, b}, CPoint(100, 60));
  QV_ToolsManager_MouseMoveRefresh(manager_, dc, 0);
  ExpectOnlyBand(picture, {a, b}, CPoint(100, 60));
  // The vertex: processed, and the band that was on screen is erased by the next move.
  click(CPoint(100, 60));
  EXPECT_EQ(1, Size());
  QV_ToolsManager_OnMouseMove(manager_, dc, 130, 70, 0);
  EXPECT_EQ(0, picture.Count(kBlack));
}

TEST_F(AngleToolsTest, FourPointBandIsTheWholeLineThroughTheMouse) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_FOUR_POINT_ANGLE);
  testsupport::DibCanvas picture(240, 200);
  CDC* dc = picture.Dc();
  auto click = [&](CPoint p) {
    QV_ToolsManager_OnLButtonDown(manager_, p);
    QV_ToolsManager_OnLButtonUp(manager_, p);
  };
  auto wholeLine = [](CPoint p, CPoint q) {
    geometry::ExtendSegmentAcrossView(&p, &q);
    return std::vector<CPoint>{p, q};
  };
  auto expectLine = [&](CPoint p, CPoint q) {
    const std::vector<CPoint> ends = wholeLine(p, q);
    ExpectOnlyBand(picture, {ends[0]}, ends[1]);
  };
  QV_ToolsManager_OnMouseMove(manager_, dc, 50, 50, 0);  // no band before the first point
  EXPECT_EQ(0, picture.Count(kBlack));
  click(CPoint(20, 30));
  QV_ToolsManager_OnMouseMove(manager_, dc, 100, 50, 0);
  QV_ToolsManager_OnMouseMove(manager_, dc, 120, 40, 0);
  expectLine(CPoint(20, 30), CPoint(120, 40));
  // The second point: no band in step 2, and the one on screen is erased.
  click(CPoint(120, 40));
  QV_ToolsManager_OnMouseMove(manager_, dc, 80, 120, 0);
  EXPECT_EQ(0, picture.Count(kBlack));
  click(CPoint(60, 150));
  QV_ToolsManager_OnMouseMove(manager_, dc, 90, 10, 0);
  QV_ToolsManager_OnMouseMove(manager_, dc, 70, 20, 0);
  expectLine(CPoint(60, 150), CPoint(70, 20));
  picture.Fill(kWhite);
  QV_ToolsManager_OnMouseMove(manager_, dc, 80, 20, 1);
  expectLine(CPoint(60, 150), CPoint(80, 20));
  // Its refresh draws nothing.
  QV_ToolsManager_MouseMoveRefresh(manager_, dc, 1);
  expectLine(CPoint(60, 150), CPoint(80, 20));
  click(CPoint(80, 20));
  EXPECT_EQ(1, Size());
  QV_ToolsManager_OnMouseMove(manager_, dc, 30, 30, 0);
  EXPECT_EQ(0, picture.Count(kBlack));
}

// The Chinese build names the rows in its own texts.
TEST(AngleToolsChineseBuildTest, RowsOfBothAngleTools) {
  const tooltest::LoadedToolsBuild ch(L"Measurix_CH.dll", L"um");
  ASSERT_TRUE(ch.Complete());
  ch.Command(ID_TOOL_ANGLE);
  for (CPoint p : {CPoint(200, 100), CPoint(200, 0), CPoint(100, 100)}) ch.Click(p);
  ch.Command(ID_TOOL_FOUR_POINT_ANGLE);
  for (CPoint p : {CPoint(10, 10), CPoint(110, 10), CPoint(50, 60), CPoint(50, 160)}) {
    ch.Click(p);
  }
  CObjectResult* hand = ch.At(0);
  CObjectResult* four = ch.At(1);
  ASSERT_NE(nullptr, hand);
  ASSERT_NE(nullptr, four);
  ExpectRows(*hand, {{L"模式", L"角度测量"}, {L"单位", L"度"}, {L"角度", L"45.000"}});
  ExpectRows(*four, {{L"模式", L"四点测角"}, {L"单位", L"度"}, {L"角度", L"90.000"}});
}

}  // namespace
