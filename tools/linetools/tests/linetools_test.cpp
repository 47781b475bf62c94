// The straight-line, point-to-line and polyline tools, driven through a picture tools manager
// by mouse input on a real window, and the records that reach the view's result list.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../../managers/tests/ToolTestSupport.h"
#include "tools/resources/resource.h"

namespace {

using tooltest::ExpectRows;
using tooltest::kGreen;
using tooltest::kRed;
using tooltest::Three;


using LineToolsTest = tooltest::ToolsTest;

TEST_F(LineToolsTest, DraggedLineBecomesOneRecordWithItsLengthAndRows) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  view_->Drag(CPoint(20, 30), CPoint(26, 38));  // squared length exactly 100
  ASSERT_EQ(1, Size());
  const CObjectResult& r = *Record(0);
  EXPECT_EQ(1, r.m_nID);
  EXPECT_EQ(3, r.m_nToolType);
  ASSERT_EQ(1, r.m_arrLines.GetSize());
  EXPECT_EQ(CPoint(20, 30), r.m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(26, 38), r.m_arrLines[0].ptEnd);
  ASSERT_EQ(1, r.m_arrValues.GetSize());
  EXPECT_DOUBLE_EQ(10.0, r.m_arrValues[0]);
  ASSERT_EQ(2, r.m_arrColors.GetSize());
  EXPECT_EQ(kRed, r.m_arrColors[0]);
  EXPECT_EQ(kGreen, r.m_arrColors[1]);
  ExpectRows(r, {{L"Mode", L"Line"}, {L"Unit", L"um"}, {L"Line length", L"10.000"}});
}

TEST_F(LineToolsTest, StrokeShorterThanTenPixelsIsDropped) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  view_->Drag(CPoint(20, 30), CPoint(29, 30));
  EXPECT_EQ(0, Size());
  view_->Drag(CPoint(20, 30), CPoint(30, 30));
  EXPECT_EQ(1, Size());
}

TEST_F(LineToolsTest, LengthCountsEachAxisInItsOwnPixelSize) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  struct Case {
    double dX, dY, zoom;
    CPoint from, to;        // view
    CPoint start, end;      // picture
    double length;
  } cases[] = {
      {2.0, 1.0, 1.0, {10, 10}, {20, 10}, {10, 10}, {20, 10}, 20.0},
      {2.0, 1.0, 1.0, {10, 10}, {10, 20}, {10, 10}, {10, 20}, 10.0},
      // Zoom 2: a 100-pixel drag is a 50-pixel picture line.
      {1.0, 1.0, 2.0, {100, 100}, {200, 100}, {50, 50}, {100, 50}, 50.0},
      // About 30 degrees (dx 52, dy -30 picture pixels) with unequal pixel sizes and zoom 2:
      // sqrt((52 * 2)^2 + (30 * 0.5)^2).
      {2.0, 0.5, 2.0, {100, 200}, {204, 140}, {50, 100}, {102, 70}, std::sqrt(104.0 * 104 + 15.0 * 15)},
  };
  for (const Case& c : cases) {
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"mm");
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    view_->Drag(c.from, c.to);
    ASSERT_EQ(1, Size()) << c.length;
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(c.start, r.m_arrLines[0].ptStart);
    EXPECT_EQ(c.end, r.m_arrLines[0].ptEnd);
    EXPECT_NEAR(c.length, r.m_arrValues[0], 1e-9);
    ExpectRows(r, {{L"Mode", L"Line"}, {L"Unit", L"mm"}, {L"Line length", Three(c.length)}});
  }
}

TEST_F(LineToolsTest, PointToLineMeasuresFromTheInfiniteLine) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
  struct Case {
    double dX, dY, zoom;
    CPoint point;         // view
    CPoint start, foot;   // picture
    double distance;
  } cases[] = {
      {1.0, 1.0, 1.0, {100, 80}, {100, 80}, {100, 50}, 30.0},
      {1.0, 1.0, 1.0, {120, 50}, {120, 50}, {120, 50}, 0.0},   // on the line
      {1.0, 1.0, 1.0, {200, 90}, {200, 90}, {200, 50}, 40.0},  // beyond the segment's end
      {2.0, 0.5, 1.0, {100, 80}, {100, 80}, {100, 50}, 15.0},  // vertical: the Y pixel size
      {1.0, 1.0, 2.0, {100, 80}, {50, 40}, {50, 25}, 15.0},    // zoom 2 halves it
  };
  for (const Case& c : cases) {
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"um");
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    view_->Drag(CPoint(50, 50), CPoint(150, 50));
    EXPECT_EQ(0, Size());
    view_->Click(c.point);
    ASSERT_EQ(1, Size()) << c.distance;
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(9, r.m_nToolType);
    ASSERT_EQ(1, r.m_arrLines.GetSize());
    EXPECT_EQ(c.start, r.m_arrLines[0].ptStart);
    EXPECT_EQ(c.foot, r.m_arrLines[0].ptEnd);
    EXPECT_NEAR(c.distance, r.m_arrValues[0], 1e-9);
    ExpectRows(r, {{L"Mode", L"Point-line distance"}, {L"Unit", L"um"},
                   {L"Point-line distance", Three(c.distance)}});
  }
}

TEST_F(LineToolsTest, PointToLineWithUnequalPixelSizesIsTheGapOnTheObject) {
  // The pixel-space perpendicular of an oblique line is no perpendicular on the object when
  // the pixels are not square: the distance is taken between the scaled figures, and the
  // stored line runs to the object's foot, so that it is as long as its label.
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
  struct Case {
    double dX, dY, zoom;
    CPoint from, to, point;  // view
    CPoint foot;             // picture
    double distance;
  } cases[] = {
      // Scaled: the line (100, 50)-(300, 150), the point (300, 50): 20000 / sqrt(50000)
      // (the scaled pixel foot gave 111.803), foot (260, 130) scaled, 4/5 along the line (the
      // pixel-space foot is (100, 100), 100.000 long on the object).
      {2.0, 1.0, 1.0, {50, 50}, {150, 150}, {150, 50}, {130, 130}, 20000.0 / std::sqrt(50000.0)},
      // Zoom 2 with 0.625 x 1.25: picture line (20, 20)-(60, 40), point (60, 20) scaled to
      // (12.5, 25)-(37.5, 50) and (37.5, 25): 625 / sqrt(1250), foot halfway along the line
      // (the pixel-space foot (52, 36) is 20.156 long on the object).
      {0.625, 1.25, 2.0, {40, 40}, {120, 80}, {120, 40}, {40, 30}, 625.0 / std::sqrt(1250.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"um");
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    view_->Drag(c.from, c.to);
    view_->Click(c.point);
    ASSERT_EQ(1, Size());
    const S_ObjectLine& line = Record(0)->m_arrLines[0];
    EXPECT_EQ(c.foot, line.ptEnd);
    EXPECT_NEAR(c.distance, Record(0)->m_arrValues[0], c.distance * 1e-9);
    // The drawn dimension line is as long on the object as its label.
    EXPECT_NEAR(c.distance, std::hypot((line.ptStart.x - line.ptEnd.x) * c.dX, (line.ptStart.y - line.ptEnd.y) * c.dY),
                c.distance * 1e-9);
  }
}

TEST_F(LineToolsTest, PointToLineIgnoresAZeroLengthLineAndStepsBackOnUndo) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
  view_->Click(CPoint(60, 60));  // no line: still drawing the line
  view_->Drag(CPoint(50, 50), CPoint(150, 50));
  QV_ToolsManager_UnDo(manager_);  // back to drawing the line
  view_->Drag(CPoint(50, 100), CPoint(150, 100));
  EXPECT_EQ(0, Size());
  view_->Click(CPoint(100, 130));
  ASSERT_EQ(1, Size());
  EXPECT_DOUBLE_EQ(30.0, Record(0)->m_arrValues[0]);
  EXPECT_EQ(CPoint(100, 130), Record(0)->m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(100, 100), Record(0)->m_arrLines[0].ptEnd);
}

TEST_F(LineToolsTest, PolylineWaitsForProcessAndStartsEmptyAgain) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CURVE_LENGTH);
  view_->Click(CPoint(10, 10));
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));  // one vertex is no polyline
  view_->Click(CPoint(13, 14));
  view_->Click(CPoint(13, 20));
  EXPECT_EQ(0, Size());
  ASSERT_TRUE(QV_ToolsManager_Process(manager_));
  ASSERT_EQ(1, Size());
  const CObjectResult& r = *Record(0);
  EXPECT_EQ(7, r.m_nToolType);
  ASSERT_EQ(3, r.m_arrPoints.GetSize());
  EXPECT_EQ(CPoint(10, 10), r.m_arrPoints[0]);
  EXPECT_EQ(CPoint(13, 14), r.m_arrPoints[1]);
  EXPECT_EQ(CPoint(13, 20), r.m_arrPoints[2]);
  EXPECT_DOUBLE_EQ(11.0, r.m_arrValues[0]);  // 5 + 6, not closed
  ExpectRows(r, {{L"Mode", L"Polyline"}, {L"Unit", L"um"}, {L"Polyline length", L"11.000"}});
  // Drawn as its open chain of segments, in the line colour, without a label.
  testsupport::DibCanvas picture(40, 40);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), Record(0));
  EXPECT_EQ(kRed, picture.At(13, 17));
  EXPECT_EQ(kRed, picture.At(10, 10));
  EXPECT_EQ(RGB(255, 255, 255), picture.At(11, 13));  // not closed back to the first vertex
  EXPECT_EQ(0, picture.Count(kGreen));
  // Empty again: nothing to process, and the next polyline starts fresh.
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  view_->Click(CPoint(40, 40));
  view_->Click(CPoint(43, 44));
  ASSERT_TRUE(QV_ToolsManager_Process(manager_));
  EXPECT_EQ(2, Record(1)->m_arrPoints.GetSize());
}

TEST_F(LineToolsTest, PolylineUndoAndToolChange) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CURVE_LENGTH);
  SetUnits(2.0, 0.5, L"um");
  view_->Click(CPoint(10, 10));
  view_->Click(CPoint(13, 14));
  view_->Click(CPoint(13, 20));
  QV_ToolsManager_UnDo(manager_);
  ASSERT_TRUE(QV_ToolsManager_Process(manager_));
  EXPECT_NEAR(std::sqrt(6.0 * 6 + 2.0 * 2), Record(0)->m_arrValues[0], 1e-12);

  view_->Click(CPoint(10, 10));
  view_->Click(CPoint(60, 10));
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CURVE_LENGTH);
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));  // the vertices went with the change
  EXPECT_EQ(1, Size());
}

TEST_F(LineToolsTest, ValuesThatAreNoNumbersAreNeverStored) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double unit : bad) {
    SetUnits(unit, 1.0, L"um");
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
    view_->Drag(CPoint(20, 30), CPoint(60, 30));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
    view_->Drag(CPoint(50, 50), CPoint(150, 50));
    view_->Click(CPoint(100, 80));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_CURVE_LENGTH);
    view_->Click(CPoint(10, 10));
    view_->Click(CPoint(40, 10));
    EXPECT_FALSE(QV_ToolsManager_Process(manager_));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_CURVE_LENGTH);  // off again
    EXPECT_EQ(0, Size());
  }
}

TEST_F(LineToolsTest, RubberBandFollowsTheMouseAndErasesItself) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  testsupport::DibCanvas picture(120, 120);
  const std::vector<uint32_t> blank = picture.Pixels();
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(20, 20));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 80, 20, 0);
  EXPECT_EQ(RGB(0, 0, 0), picture.At(50, 20));  // white inverted
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 20, 80, 0);
  EXPECT_EQ(RGB(255, 255, 255), picture.At(50, 20));  // the old band is gone
  EXPECT_EQ(RGB(0, 0, 0), picture.At(20, 50));
  // Refresh draws the band again only when the host says it repainted.
  QV_ToolsManager_MouseMoveRefresh(manager_, picture.Dc(), 0);
  EXPECT_EQ(RGB(0, 0, 0), picture.At(20, 50));
  QV_ToolsManager_MouseMoveRefresh(manager_, picture.Dc(), 1);
  EXPECT_TRUE(blank == picture.Pixels());  // drawn once more on the unrepainted picture
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(20, 80));
  EXPECT_EQ(1, Size());
}

TEST_F(LineToolsTest, PolylineBandFollowsTheMouseWithTheButtonUp) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CURVE_LENGTH);
  testsupport::DibCanvas picture(120, 120);
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 60, 60, 0);  // no vertex: no band
  EXPECT_EQ(0, picture.Count(RGB(0, 0, 0)));
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(10, 10));
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(10, 10));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 70, 10, 0);
  EXPECT_EQ(RGB(0, 0, 0), picture.At(40, 10));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 10, 70, 0);
  EXPECT_EQ(RGB(255, 255, 255), picture.At(40, 10));
  EXPECT_EQ(RGB(0, 0, 0), picture.At(10, 40));
  EXPECT_EQ(60, picture.Count(RGB(0, 0, 0)));
}

TEST_F(LineToolsTest, PointToLineShowsItsLineWhileThePointIsAwaited) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
  testsupport::DibCanvas picture(120, 120);
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(10, 50));
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(110, 50));
  QV_ToolsManager_OnMouseMove(manager_, picture.Dc(), 60, 90, 0);  // nothing follows the mouse
  EXPECT_EQ(0, picture.Count(RGB(0, 0, 0)));
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(100, picture.Count(kRed));
  EXPECT_EQ(kRed, picture.At(60, 50));
}

TEST_F(LineToolsTest, RecordsAreDrawnOnlyByTheirOwnTool) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  view_->Drag(CPoint(20, 40), CPoint(70, 40));
  ASSERT_EQ(1, Size());
  CObjectResult* record = Record(0);
  testsupport::DibCanvas picture(160, 120);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  EXPECT_EQ(kRed, picture.At(45, 40));    // the line
  EXPECT_EQ(kGreen, picture.At(20, 33));  // an end bar, in the mark colour
  EXPECT_EQ(kGreen, picture.At(70, 47));

  // Zoom 2: the record is drawn at twice its picture coordinates.
  picture.Fill(RGB(255, 255, 255));
  QV_ToolsManager_SetTimes(manager_, 2.0);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  EXPECT_EQ(kRed, picture.At(90, 80));
  EXPECT_EQ(RGB(255, 255, 255), picture.At(45, 40));
  QV_ToolsManager_SetTimes(manager_, 1.0);

  picture.Fill(RGB(255, 255, 255));
  record->m_nToolType = 9;  // the point-to-line tool draws records of the same form
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  EXPECT_EQ(kRed, picture.At(45, 40));
  picture.Fill(RGB(255, 255, 255));
  record->m_nToolType = 12;  // a type no tool here draws
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  EXPECT_EQ(0, picture.Count(kRed) + picture.Count(kGreen));
  // A line record lacking its value is not drawn.
  record->m_nToolType = 3;
  record->m_arrValues.RemoveAll();
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  EXPECT_EQ(0, picture.Count(kRed) + picture.Count(kGreen));
}


// The Chinese build names the rows in its own texts.
TEST(ChineseBuildTest, RowsOfTheThreeTools) {
  const tooltest::LoadedToolsBuild ch(L"Measurix_CH.dll", L"um");
  ASSERT_TRUE(ch.Complete());
  ch.Command(ID_TOOL_LINE);
  ch.Down(CPoint(0, 0));
  ch.Up(CPoint(6, 8));
  ch.Command(ID_TOOL_POINT_LINE);
  ch.Down(CPoint(0, 0));
  ch.Up(CPoint(100, 0));
  ch.Click(CPoint(50, 20));
  ch.Command(ID_TOOL_CURVE_LENGTH);
  for (CPoint vertex : {CPoint(0, 0), CPoint(3, 4)}) ch.Click(vertex);
  EXPECT_TRUE(ch.Process());

  const wchar_t* names[] = {L"直线", L"点线距离", L"折线"};
  const wchar_t* rows[] = {L"线长度", L"点线距离", L"折线长度"};
  const wchar_t* values[] = {L"10.000", L"20.000", L"5.000"};
  for (int i = 0; i < 3; ++i) {
    CObjectResult* r = ch.At(i);
    ASSERT_NE(nullptr, r) << i;
    ExpectRows(*r, {{L"模式", names[i]}, {L"单位", L"um"}, {rows[i], values[i]}});
  }
}

}  // namespace
