// The rectangle and polygon tools, driven through a picture tools manager by mouse input on a
// real window, and the records that reach the view's result list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "../../managers/tests/ToolTestSupport.h"
#include "api/DrawingApi.h"
#include "tools/resources/resource.h"

namespace {

using tooltest::kBlack;
using tooltest::ExpectRows;
using tooltest::kGreen;
using tooltest::kRed;
using tooltest::kWhite;
using tooltest::Three;


using AreaToolsTest = tooltest::ToolsTest;

TEST_F(AreaToolsTest, RectangleDragsToValuesOrIsDropped) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_RECT);
  struct Case {
    const char* name;
    double dX, dY, zoom;
    CPoint from, to;         // view
    bool kept;
    CPoint corner1, corner2;  // picture, as dragged
    double width, height;
  } cases[] = {
      {"100 x 50", 1, 1, 1, {20, 20}, {120, 70}, true, {20, 20}, {120, 70}, 100, 50},
      {"wide pixels", 2, 1, 1, {20, 20}, {120, 70}, true, {20, 20}, {120, 70}, 200, 50},
      {"dragged back", 1, 1, 1, {120, 70}, {20, 20}, true, {120, 70}, {20, 20}, 100, 50},
      {"five pixels each way", 1, 1, 1, {20, 20}, {25, 25}, true, {20, 20}, {25, 25}, 5, 5},
      {"four high", 1, 1, 1, {20, 20}, {120, 24}, false, {}, {}, 0, 0},
      {"four wide", 1, 1, 1, {20, 20}, {16, 120}, false, {}, {}, 0, 0},
      {"zoom 2", 1, 1, 2, {40, 60}, {240, 160}, true, {20, 30}, {120, 80}, 100, 50},
      // Above zoom 5 a box of five view pixels may cover no picture pixel across: 4.5 and 5.0
      // both round to 5. No rectangle without width is kept.
      {"zoom 10, no picture width", 1, 1, 10, {45, 40}, {50, 60}, false, {}, {}, 0, 0},
      {"zoom 10", 1, 1, 10, {45, 40}, {56, 60}, true, {5, 4}, {6, 6}, 1, 2},
      {"unit not a number", std::numeric_limits<double>::quiet_NaN(), 1, 1, {20, 20},
       {120, 70}, false, {}, {}, 0, 0},
      {"infinite unit", 1, HUGE_VAL, 1, {20, 20}, {120, 70}, false, {}, {}, 0, 0},
  };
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
    EXPECT_EQ(6, r.m_nToolType);
    ASSERT_EQ(1, r.m_arrRects.GetSize());
    EXPECT_EQ(c.corner1, r.m_arrRects[0].pt1);
    EXPECT_EQ(c.corner2, r.m_arrRects[0].pt2);
    ASSERT_EQ(4, r.m_arrValues.GetSize());
    const double values[] = {c.width, c.height, (c.width + c.height) * 2, c.width * c.height};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(values[i], r.m_arrValues[i]) << i;
    ASSERT_EQ(2, r.m_arrColors.GetSize());
    EXPECT_EQ(kRed, r.m_arrColors[0]);
    EXPECT_EQ(kGreen, r.m_arrColors[1]);
    ExpectRows(r, {{L"Mode", L"Rectangle"},
                   {L"Unit", L"mm"},
                   {L"Width", Three(values[0])},
                   {L"Height", Three(values[1])},
                   {L"Perimeter", Three(values[2])},
                   {L"Area", Three(values[3])}});
  }
}

TEST_F(AreaToolsTest, RectangleRecordIsItsOutlineInTheLineColour) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_RECT);
  view_->Drag(CPoint(20, 30), CPoint(70, 60));
  ASSERT_EQ(1, Size());
  testsupport::DibCanvas picture(160, 140);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  // The GDI rectangle of the two corners: its right and bottom edges one pixel inside.
  EXPECT_EQ(kRed, picture.At(20, 30));
  EXPECT_EQ(kRed, picture.At(69, 59));
  EXPECT_EQ(kRed, picture.At(45, 30));
  EXPECT_EQ(kRed, picture.At(20, 45));
  EXPECT_EQ(kWhite, picture.At(45, 45));  // hollow
  EXPECT_EQ(2 * 50 + 2 * 30 - 4, picture.Count(kRed));
  EXPECT_EQ(0, picture.Count(kGreen));
  // Zoom 2: at twice its picture corners.
  picture.Fill(kWhite);
  QV_ToolsManager_SetTimes(manager_, 2.0);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  EXPECT_EQ(kRed, picture.At(40, 60));
  EXPECT_EQ(kRed, picture.At(139, 119));
  // A rectangle record without its rectangle is not drawn.
  Record(0)->m_arrRects.RemoveAll();
  picture.Fill(kWhite);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  EXPECT_EQ(0, picture.Count(kRed));
}

// Clicks the vertices (view points) of a polygon.
void ClickAll(HostView& view, const std::vector<CPoint>& points) {
  for (const CPoint& p : points) view.Click(p);
}

TEST_F(AreaToolsTest, PolygonClosesOnItsFirstVertex) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  struct Case {
    const char* name;
    double unit;
    std::vector<CPoint> clicks;  // the last one closes (or not)
    std::vector<CPoint> vertices;
    double perimeter, area;
  } cases[] = {
      {"square, closed 1 and 2 pixels off",
       1.0,
       {{20, 30}, {120, 30}, {120, 130}, {20, 130}, {21, 28}},
       {{20, 30}, {120, 30}, {120, 130}, {20, 130}},
       400,
       10000},
      {"three pixels off is a fifth vertex",
       1.0,
       {{20, 30}, {120, 30}, {120, 130}, {20, 130}, {23, 30}, {20, 30}},
       {{20, 30}, {120, 30}, {120, 130}, {20, 130}, {23, 30}},
       300 + std::sqrt(3.0 * 3 + 100 * 100) + 3,
       100 * 100 - 3 * 100 / 2.0},
      {"triangle one way", 0.1, {{20, 20}, {60, 20}, {20, 50}, {20, 20}},
       {{20, 20}, {60, 20}, {20, 50}}, 12, 6},
      {"triangle the other way", 0.1, {{20, 20}, {20, 50}, {60, 20}, {20, 20}},
       {{20, 20}, {20, 50}, {60, 20}}, 12, 6},
      {"two vertices", 1.0, {{20, 20}, {30, 20}, {20, 20}}, {{20, 20}, {30, 20}}, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.unit, c.unit, L"um");
    ClickAll(*view_, c.clicks);
    ASSERT_EQ(1, Size());
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(8, r.m_nToolType);
    ASSERT_EQ(static_cast<INT_PTR>(c.vertices.size()), r.m_arrPoints.GetSize());
    for (size_t i = 0; i < c.vertices.size(); ++i) EXPECT_EQ(c.vertices[i], r.m_arrPoints[i]);
    ASSERT_EQ(2, r.m_arrValues.GetSize());
    EXPECT_NEAR(c.perimeter, r.m_arrValues[0], 1e-9);
    EXPECT_NEAR(c.area, r.m_arrValues[1], 1e-9);
    ExpectRows(r, {{L"Mode", L"Polygon"},
                   {L"Unit", L"um"},
                   {L"Perimeter", Three(c.perimeter)},
                   {L"Area", Three(c.area)}});
    // Closed and processed: the next press starts a new polygon.
    EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  }
}

TEST_F(AreaToolsTest, PolygonWithCloseFirstVerticesIsDiscarded) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  ClickAll(*view_, {{20, 20}, {23, 20}, {100, 100}});  // the third press discards it
  ClickAll(*view_, {{200, 200}, {240, 200}, {240, 240}, {200, 200}});
  ASSERT_EQ(1, Size());
  ASSERT_EQ(3, Record(0)->m_arrPoints.GetSize());
  EXPECT_EQ(CPoint(200, 200), Record(0)->m_arrPoints[0]);
  // Four apart (squared 16) is discarded too, five apart is a polygon.
  ClickAll(*view_, {{20, 20}, {24, 20}, {20, 40}});
  EXPECT_EQ(1, Size());
  ClickAll(*view_, {{20, 20}, {25, 20}, {20, 40}, {20, 20}});
  ASSERT_EQ(2, Size());
  EXPECT_EQ(3, Record(1)->m_arrPoints.GetSize());
}

TEST_F(AreaToolsTest, PolygonUndoAndToolChange) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  ClickAll(*view_, {{20, 20}, {120, 20}, {120, 120}});
  QV_ToolsManager_UnDo(manager_);
  ClickAll(*view_, {{20, 120}, {20, 20}});
  ASSERT_EQ(1, Size());
  EXPECT_EQ(3, Record(0)->m_arrPoints.GetSize());
  EXPECT_EQ(CPoint(20, 120), Record(0)->m_arrPoints[2]);
  EXPECT_NEAR(5000.0, Record(0)->m_arrValues[1], 1e-9);

  ClickAll(*view_, {{20, 20}, {120, 20}, {120, 120}});
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  // The vertices went with the change: this press is a new first vertex, not the closing one.
  ClickAll(*view_, {{20, 20}, {60, 20}, {60, 60}, {20, 20}});
  ASSERT_EQ(2, Size());
  EXPECT_EQ(3, Record(1)->m_arrPoints.GetSize());
  EXPECT_EQ(CPoint(60, 60), Record(1)->m_arrPoints[2]);
}

TEST_F(AreaToolsTest, PolygonAreaOfABigPictureIsExact) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  // At zoom 1/1000 the picture is 300000 x 200000 pixels: the shoelace products pass 2^31.
  QV_ToolsManager_SetTimes(manager_, 0.001);
  ClickAll(*view_, {{10, 10}, {310, 10}, {310, 210}, {10, 210}, {11, 11}});
  ASSERT_EQ(1, Size());
  const CObjectResult& r = *Record(0);
  EXPECT_EQ(CPoint(310000, 210000), r.m_arrPoints[2]);
  EXPECT_DOUBLE_EQ(1e6, r.m_arrValues[0]);
  EXPECT_DOUBLE_EQ(6e10, r.m_arrValues[1]);
}

TEST_F(AreaToolsTest, PolygonThatCannotBeMeasuredStoresNothing) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  for (double unit : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL}) {
    SetUnits(unit, 1.0, L"um");
    ClickAll(*view_, {{20, 20}, {120, 20}, {120, 120}, {20, 20}});
    EXPECT_EQ(0, Size());
    // Dropped, not kept half-closed: the next polygon starts from its own first vertex.
    SetUnits(1.0, 1.0, L"um");
    ClickAll(*view_, {{50, 50}, {90, 50}, {90, 90}, {50, 50}});
    ASSERT_EQ(1, Size());
    EXPECT_EQ(CPoint(50, 50), Record(0)->m_arrPoints[0]);
    QV_ResultList_RemoveAll(list_);
  }
}

TEST_F(AreaToolsTest, PolygonDrawsItsEdgesWhileOpenAndItsRecordInTheMarkColour) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  testsupport::DibCanvas picture(160, 160);
  ClickAll(*view_, {{20, 20}});
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_TRUE(picture.Pixels() == testsupport::DibCanvas(160, 160).Pixels());  // one vertex
  ClickAll(*view_, {{120, 20}, {120, 120}});
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(kRed, picture.At(70, 20));
  EXPECT_EQ(kRed, picture.At(120, 70));
  EXPECT_EQ(kGreen, picture.At(20, 17));  // the cross mark on the first vertex
  EXPECT_EQ(kWhite, picture.At(70, 70));  // not closed while open
  ClickAll(*view_, {{20, 120}, {20, 20}});
  ASSERT_EQ(1, Size());

  picture.Fill(kWhite);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  EXPECT_EQ(0, picture.Count(kRed));
  EXPECT_EQ(kGreen, picture.At(70, 20));
  EXPECT_EQ(kGreen, picture.At(120, 70));
  EXPECT_EQ(kGreen, picture.At(70, 120));
  EXPECT_EQ(kGreen, picture.At(20, 70));  // the closing edge
  EXPECT_EQ(kWhite, picture.At(70, 70));
  // Records of other tools are not drawn as polygons.
  picture.Fill(kWhite);
  Record(0)->m_nToolType = 7;
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  EXPECT_EQ(0, picture.Count(kGreen));
}

// The canvas after moves and clicks is the background plus exactly the band that should be
// on screen now: `expected` drawn once under R2_NOT on a blank canvas.
void ExpectOnlyBand(testsupport::DibCanvas& picture, CPoint from, CPoint to, bool rect) {
  testsupport::DibCanvas expected(picture.Width(), picture.Height());
  const HTOOLOBJECT token{nullptr, kToolKindDrawTool};
  if (rect)
    QV_DrawTool_OppRect(token, expected.Dc(), from, to);
  else
    QV_DrawTool_OppLine(token, expected.Dc(), from, to, 0, TRUE);
  EXPECT_TRUE(expected.Pixels() == picture.Pixels());
  EXPECT_GT(picture.Count(kBlack), 0);
}

TEST_F(AreaToolsTest, RectangleBandIsTheBackgroundPlusTheCurrentBox) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_RECT);
  testsupport::DibCanvas picture(200, 200);
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(20, 20));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 80, 60, 0);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 120, 90, 0);
  ExpectOnlyBand(picture, CPoint(20, 20), CPoint(120, 90), true);
  // The host repainted: nothing to erase.
  picture.Fill(kWhite);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 100, 150, 1);
  ExpectOnlyBand(picture, CPoint(20, 20), CPoint(100, 150), true);
  picture.Fill(kWhite);
  QV_ToolsManager_MouseMoveRefresh(manager_, picture.Dc(), 1);
  ExpectOnlyBand(picture, CPoint(20, 20), CPoint(100, 150), true);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 60, 40, 0);
  ExpectOnlyBand(picture, CPoint(20, 20), CPoint(60, 40), true);
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(60, 40));
  EXPECT_EQ(1, Size());
  // The button is up: no band follows the mouse.
  picture.Fill(kWhite);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 90, 90, 1);
  EXPECT_EQ(0, picture.Count(kBlack));
}

TEST_F(AreaToolsTest, PolygonBandIsTheBackgroundPlusTheCurrentEdge) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  testsupport::DibCanvas picture(200, 200);
  auto press = [&](CPoint p) {
    QV_ToolsManager_OnLButtonDown(manager_, p);
    QV_ToolsManager_OnLButtonUp(manager_, p);
  };
  press(CPoint(20, 20));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 150, 30, 0);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 120, 20, 0);
  ExpectOnlyBand(picture, CPoint(20, 20), CPoint(120, 20), false);
  // A press adds a vertex without a repaint: the next move erases the band as it was drawn,
  // from the vertex before.
  press(CPoint(120, 20));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 130, 150, 0);
  ExpectOnlyBand(picture, CPoint(120, 20), CPoint(130, 150), false);
  picture.Fill(kWhite);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 120, 120, 1);
  ExpectOnlyBand(picture, CPoint(120, 20), CPoint(120, 120), false);
  press(CPoint(120, 120));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 21, 21, 0);
  ExpectOnlyBand(picture, CPoint(120, 120), CPoint(21, 21), false);
  // Closing leaves no vertex: the last band is erased and none follows.
  press(CPoint(21, 21));
  EXPECT_EQ(1, Size());
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 60, 60, 0);
  EXPECT_EQ(0, picture.Count(kBlack));
}

// Non-square pixels and zoom: each value computed here from the picture points, scaled to
// micrometres.
TEST_F(AreaToolsTest, NonSquarePixelsAtZoomTwo) {
  constexpr double kX = 0.625, kY = 1.25;
  SetUnits(kX, kY, L"um");
  QV_ToolsManager_SetTimes(manager_, 2.0);
  auto relative = [](double expected, double got) {
    return std::fabs(got - expected) <= 1e-9 * std::fabs(expected);
  };

  QV_ToolsManager_OnCommand(manager_, ID_TOOL_RECT);
  view_->Drag(CPoint(40, 60), CPoint(246, 164));  // picture (20, 30) to (123, 82)
  ASSERT_EQ(1, Size());
  const double w = (123 - 20) * kX, h = (82 - 30) * kY;
  const double rect[] = {w, h, 2 * w + 2 * h, w * h};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(relative(rect[i], Record(0)->m_arrValues[i])) << i;

  // A concave hexagon (a notch at (70, 60)), clicked at twice its picture points.
  const std::vector<CPoint> hexagon = {{20, 20}, {120, 20}, {120, 120},
                                       {80, 120}, {70, 60}, {20, 120}};
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POLYGON);
  for (const CPoint& p : hexagon) view_->Click(CPoint(p.x * 2, p.y * 2));
  view_->Click(CPoint(41, 41));
  ASSERT_EQ(2, Size());
  double perimeter = 0, twiceArea = 0;
  for (size_t i = 0; i < hexagon.size(); ++i) {
    const CPoint& a = hexagon[i];
    const CPoint& b = hexagon[(i + 1) % hexagon.size()];
    const double ax = a.x * kX, ay = a.y * kY, bx = b.x * kX, by = b.y * kY;
    perimeter += std::hypot(bx - ax, by - ay);
    twiceArea += ax * by - bx * ay;
  }
  const CObjectResult& r = *Record(1);
  ASSERT_EQ(6, r.m_arrPoints.GetSize());
  EXPECT_TRUE(relative(perimeter, r.m_arrValues[0])) << r.m_arrValues[0] << " " << perimeter;
  EXPECT_TRUE(relative(std::fabs(twiceArea) / 2, r.m_arrValues[1]))
      << r.m_arrValues[1] << " " << std::fabs(twiceArea) / 2;
}

// The Chinese build names the rows in its own texts.
TEST(AreaToolsChineseBuildTest, RowsOfRectangleAndPolygon) {
  const tooltest::LoadedToolsBuild ch(L"Measurix_CH.dll", L"um");
  ASSERT_TRUE(ch.Complete());
  ch.Command(ID_TOOL_RECT);
  ch.Down(CPoint(0, 0));
  ch.Up(CPoint(100, 50));
  ch.Command(ID_TOOL_POLYGON);
  for (CPoint vertex : {CPoint(0, 0), CPoint(40, 0), CPoint(0, 30), CPoint(1, 1)}) {
    ch.Click(vertex);
  }
  CObjectResult* rect = ch.At(0);
  CObjectResult* polygon = ch.At(1);
  ASSERT_NE(nullptr, rect);
  ASSERT_NE(nullptr, polygon);
  ExpectRows(*rect, {{L"模式", L"矩形"},
                     {L"单位", L"um"},
                     {L"宽度", L"100.000"},
                     {L"高度", L"50.000"},
                     {L"周长", L"300.000"},
                     {L"面积", L"5000.000"}});
  ExpectRows(*polygon, {{L"模式", L"多边形"},
                        {L"单位", L"um"},
                        {L"周长", L"120.000"},
                        {L"面积", L"600.000"}});
}

}  // namespace
