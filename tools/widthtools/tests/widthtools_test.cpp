// The width and parallel tools, driven through a picture tools manager by mouse input on a
// real window, their rubber bands checked in a DIB canvas, and their records in the view's
// result list.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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


class WidthToolsTest : public tooltest::ToolsTest {
 protected:
  // Mouse input as the manager gets it, drawing on `canvas`.
  void Move(testsupport::DibCanvas& canvas, CPoint at, int nFlag = 0) {
    QV_ToolsManager_OnMouseMove(manager_, canvas.Dc(), at.x, at.y, nFlag);
  }
  void ClickAt(CPoint at) {
    QV_ToolsManager_OnLButtonDown(manager_, at);
    QV_ToolsManager_OnLButtonUp(manager_, at);
  }
  // The current band alone, drawn once on a white canvas as after a repaint.
  std::vector<uint32_t> CurrentBandAlone(int width, int height) {
    testsupport::DibCanvas alone(width, height);
    QV_ToolsManager_MouseMoveRefresh(manager_, alone.Dc(), 1);
    return alone.Pixels();
  }
};

TEST_F(WidthToolsTest, GuidesThroughBothEndsWhileDragging) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_HAND_WIDE);
  struct Case {
    int append;
    int reach;  // view pixels to each side
  } cases[] = {{10, 100}, {4, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.append);
    QV_ToolsManager_SetInfo(manager_, kRed, kGreen, c.append, 1.0, 1.0, CString(L"um"));
    EXPECT_EQ(c.append, QV_ToolsManager_GetAppendValue(manager_));
    testsupport::DibCanvas canvas(260, 240);
    const int y0 = 110;
    QV_ToolsManager_OnLButtonDown(manager_, CPoint(100, y0));
    Move(canvas, CPoint(200, y0));
    // A guide through each end, reaching `reach` pixels to either side; the press point lies
    // on its guide and on the line, and is inverted twice.
    for (int x : {100, 200}) {
      int count = 0, top = INT_MAX, bottom = INT_MIN;
      for (int y = 0; y < canvas.Height(); ++y) {
        if (canvas.At(x, y) != kBlack) continue;
        ++count;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      EXPECT_EQ(2 * c.reach - (x == 100 ? 1 : 0), count) << x;
      EXPECT_GE(top, y0 - c.reach) << x;
      EXPECT_LE(bottom, y0 + c.reach) << x;
      EXPECT_GE(bottom - top, 2 * c.reach - 1) << x;
    }
    EXPECT_EQ(kBlack, canvas.At(150, y0));  // the line between the ends
    EXPECT_EQ(4 * c.reach + 100 - 2, canvas.Count(kBlack));
    QV_ToolsManager_OnLButtonUp(manager_, CPoint(200, y0));
  }
}

TEST_F(WidthToolsTest, BandFollowsTheMouseAndRepaintsDrawItOnce) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_HAND_WIDE);
  testsupport::DibCanvas canvas(300, 260);
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(120, 120));
  Move(canvas, CPoint(200, 130));
  Move(canvas, CPoint(160, 200));
  EXPECT_TRUE(CurrentBandAlone(300, 260) == canvas.Pixels());
  // The host repaints: the band is drawn once on the fresh picture, and the next move with
  // the flag set erases nothing.
  canvas.Fill(kWhite);
  QV_ToolsManager_MouseMoveRefresh(manager_, canvas.Dc(), 1);
  EXPECT_TRUE(CurrentBandAlone(300, 260) == canvas.Pixels());
  canvas.Fill(kWhite);
  Move(canvas, CPoint(60, 150), 1);
  EXPECT_TRUE(CurrentBandAlone(300, 260) == canvas.Pixels());
  Move(canvas, CPoint(61, 150));
  Move(canvas, CPoint(60, 150));
  EXPECT_TRUE(CurrentBandAlone(300, 260) == canvas.Pixels());
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(60, 150));
  ASSERT_EQ(1, Size());
}

TEST_F(WidthToolsTest, RecordIsTheLineAloneWithTheStraightLineLength) {
  SetUnits(2.0, 0.5, L"mm");
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  view_->Drag(CPoint(40, 60), CPoint(130, 100));
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_HAND_WIDE);
  view_->Drag(CPoint(40, 60), CPoint(130, 100));
  view_->Drag(CPoint(40, 60), CPoint(49, 60));  // under 10 view pixels: dropped
  ASSERT_EQ(2, Size());
  const CObjectResult& line = *Record(0);
  const CObjectResult& r = *Record(1);
  EXPECT_EQ(2, r.m_nToolType);
  ASSERT_EQ(1, r.m_arrLines.GetSize());
  EXPECT_EQ(CPoint(40, 60), r.m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(130, 100), r.m_arrLines[0].ptEnd);
  ASSERT_EQ(1, r.m_arrValues.GetSize());
  EXPECT_EQ(line.m_arrValues[0], r.m_arrValues[0]);
  EXPECT_NEAR(std::sqrt(180.0 * 180 + 20.0 * 20), r.m_arrValues[0], 1e-9);
  ExpectRows(r, {{L"Mode", L"Manual distance"}, {L"Unit", L"mm"},
                 {L"Width", Three(r.m_arrValues[0])}});

  // Drawn as the straight line's dimension line: the same pixels, and no guide.
  testsupport::DibCanvas asLine(200, 160), asWidth(200, 160);
  QV_ToolsManager_DrawObjectResult(manager_, asWidth.Dc(), Record(1));
  CObjectResult copy;
  CObjectResult::Copy(&copy, Record(1));
  copy.m_nToolType = 3;
  QV_ToolsManager_DrawObjectResult(manager_, asLine.Dc(), &copy);
  EXPECT_GT(asWidth.Count(kRed), 90);
  EXPECT_TRUE(asLine.Pixels() == asWidth.Pixels());
}

struct ParallelCase {
  const char* name;
  double dX, dY, zoom;
  CPoint p1, p2, p3;         // view clicks
  CPoint start, foot;        // the stored line, picture
  double distance;
};

TEST_F(WidthToolsTest, ParallelDistanceFromThreeClicks) {
  const ParallelCase cases[] = {
      // (0, 0), (100, 0), (50, 30) moved by (50, 100).
      {"between the points", 1.0, 1.0, 1.0, {50, 100}, {150, 100}, {100, 130}, {100, 130}, {100, 100}, 30.0},
      {"foot beyond the second point", 1.0, 1.0, 1.0, {50, 100}, {150, 100}, {200, 130}, {200, 130}, {200, 100}, 30.0},
      // Zoom 2: (0, 0), (200, 0), (100, 60) moved by (40, 40).
      {"zoom 2", 1.0, 1.0, 2.0, {40, 40}, {240, 40}, {140, 100}, {70, 50}, {70, 20}, 30.0},
      {"oblique", 1.0, 1.0, 1.0, {20, 20}, {120, 120}, {120, 20}, {120, 20}, {70, 70}, std::sqrt(5000.0)},
  };
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_PARALLEL);
  for (const ParallelCase& c : cases) {
    SCOPED_TRACE(c.name);
    QV_ResultList_RemoveAll(list_);
    SetUnits(c.dX, c.dY, L"um");
    QV_ToolsManager_SetTimes(manager_, c.zoom);
    view_->Click(c.p1);
    view_->Click(c.p2);
    EXPECT_EQ(0, Size());
    view_->Click(c.p3);
    ASSERT_EQ(1, Size());
    const CObjectResult& r = *Record(0);
    EXPECT_EQ(10, r.m_nToolType);
    ASSERT_EQ(1, r.m_arrLines.GetSize());
    EXPECT_EQ(c.start, r.m_arrLines[0].ptStart);
    EXPECT_EQ(c.foot, r.m_arrLines[0].ptEnd);
    ASSERT_EQ(1, r.m_arrValues.GetSize());
    EXPECT_NEAR(c.distance, r.m_arrValues[0], 1e-9);
    ExpectRows(r, {{L"Mode", L"Parallel lines"}, {L"Unit", L"um"},
                   {L"Parallel line distance", Three(c.distance)}});
  }
}

TEST_F(WidthToolsTest, ParallelIgnoresAClickThatFixesNoLineAndStepsBackOnUndo) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_PARALLEL);
  view_->Click(CPoint(50, 100));
  view_->Click(CPoint(50, 100));   // the second point on the first: still step 1
  view_->Click(CPoint(150, 100));
  view_->Click(CPoint(100, 100));  // on the line: still step 2
  view_->Click(CPoint(250, 100));  // on its extension too
  EXPECT_EQ(0, Size());
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  QV_ToolsManager_UnDo(manager_);  // step 2 -> step 1: the second point is given again
  view_->Click(CPoint(50, 140));
  view_->Click(CPoint(90, 120));
  ASSERT_EQ(1, Size());
  EXPECT_EQ(CPoint(90, 120), Record(0)->m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(50, 120), Record(0)->m_arrLines[0].ptEnd);
  EXPECT_DOUBLE_EQ(40.0, Record(0)->m_arrValues[0]);
  // After processing, UnDo starts over: the next two clicks fix a new line.
  QV_ToolsManager_UnDo(manager_);
  view_->Click(CPoint(200, 50));
  view_->Click(CPoint(200, 150));
  view_->Click(CPoint(230, 60));
  ASSERT_EQ(2, Size());
  EXPECT_DOUBLE_EQ(30.0, Record(1)->m_arrValues[0]);
}

// The gap between the line through the first two picture points and the parallel through
// the third, each scaled to micrometres first.
double ScaledGap(CPoint a, CPoint b, CPoint p, double dX, double dY) {
  const double ax = a.x * dX, ay = a.y * dY, bx = b.x * dX, by = b.y * dY;
  const double px = p.x * dX, py = p.y * dY;
  const double nx = -(by - ay), ny = bx - ax;  // the normal of the scaled line
  return std::fabs(nx * (px - ax) + ny * (py - ay)) / std::hypot(nx, ny);
}

TEST_F(WidthToolsTest, ParallelGapOnTheObjectWithNonSquarePixelsAndZoom) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_PARALLEL);
  SetUnits(0.625, 1.25, L"um");
  QV_ToolsManager_SetTimes(manager_, 2.0);
  const CPoint clicks[][3] = {
      {{40, 40}, {240, 140}, {240, 40}},
      {{60, 200}, {300, 60}, {100, 80}},
      {{100, 30}, {120, 250}, {300, 140}},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(testing::Message() << c[2].x << "," << c[2].y);
    QV_ResultList_RemoveAll(list_);
    for (const CPoint& at : c) view_->Click(at);
    ASSERT_EQ(1, Size());
    const CPoint a(c[0].x / 2, c[0].y / 2), b(c[1].x / 2, c[1].y / 2), p(c[2].x / 2, c[2].y / 2);
    const double expected = ScaledGap(a, b, p, 0.625, 1.25);
    EXPECT_NEAR(expected, Record(0)->m_arrValues[0], expected * 1e-9);
    const S_ObjectLine& line = Record(0)->m_arrLines[0];
    EXPECT_EQ(p, line.ptStart);
    // The stored perpendicular is the object's: as long as the label, but for the foot's
    // rounding to a whole picture pixel (half a pixel each way).
    const double drawn = std::hypot((line.ptEnd.x - p.x) * 0.625, (line.ptEnd.y - p.y) * 1.25);
    EXPECT_NEAR(expected, drawn, std::hypot(0.5 * 0.625, 0.5 * 1.25));
    std::printf("parallel gap %.3f um, stored perpendicular %.3f um\n", expected, drawn);
  }
}

TEST_F(WidthToolsTest, ParallelBandIsErasedExactlyWhenItIsOnTheCanvas) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_PARALLEL);
  testsupport::DibCanvas canvas(320, 240);
  const std::vector<uint32_t> blank = canvas.Pixels();
  auto expectCurrentBandOnly = [&](const char* when) {
    EXPECT_TRUE(CurrentBandAlone(320, 240) == canvas.Pixels()) << when;
  };
  Move(canvas, CPoint(60, 60));
  EXPECT_TRUE(blank == canvas.Pixels()) << "no band before the first click";
  Move(canvas, CPoint(20, 100));
  ClickAt(CPoint(20, 100));
  Move(canvas, CPoint(200, 100));
  // Step 1: the line through the first point and the mouse, across the whole view.
  EXPECT_EQ(kBlack, canvas.At(0, 100));
  EXPECT_EQ(kBlack, canvas.At(319, 100));
  EXPECT_EQ(320, canvas.Count(kBlack));
  Move(canvas, CPoint(220, 160));
  expectCurrentBandOnly("step 1 after moves");
  Move(canvas, CPoint(220, 100));
  ClickAt(CPoint(220, 100));
  Move(canvas, CPoint(150, 160));
  expectCurrentBandOnly("step 2 after the second click");
  EXPECT_EQ(kBlack, canvas.At(5, 100));    // the line through the first two points
  EXPECT_EQ(kBlack, canvas.At(5, 160));    // the parallel through the mouse
  EXPECT_EQ(kBlack, canvas.At(150, 130));  // from the foot to the mouse
  // A repaint (the flag set), then moves again.
  canvas.Fill(kWhite);
  QV_ToolsManager_MouseMoveRefresh(manager_, canvas.Dc(), 1);
  expectCurrentBandOnly("after the repaint");
  canvas.Fill(kWhite);
  Move(canvas, CPoint(170, 180), 1);
  expectCurrentBandOnly("after a move with the flag");
  // An ignored third click on the line, then a move.
  Move(canvas, CPoint(120, 100));
  ClickAt(CPoint(120, 100));
  Move(canvas, CPoint(130, 190));
  expectCurrentBandOnly("after an ignored click");
  // The third click completes the figure: the next move leaves the picture as it was.
  ClickAt(CPoint(130, 190));
  ASSERT_EQ(1, Size());
  Move(canvas, CPoint(140, 50));
  EXPECT_TRUE(blank == canvas.Pixels()) << "after processing";
}

TEST_F(WidthToolsTest, ParallelMarksItsPointsAndDrawsItsRecord) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_PARALLEL);
  testsupport::DibCanvas canvas(200, 200);
  ClickAt(CPoint(40, 50));
  QV_ToolsManager_OnDraw(manager_, canvas.Dc());
  EXPECT_EQ(kGreen, canvas.At(40, 47));  // a cross mark on the first point
  EXPECT_EQ(kGreen, canvas.At(37, 50));
  ClickAt(CPoint(160, 50));
  canvas.Fill(kWhite);
  QV_ToolsManager_OnDraw(manager_, canvas.Dc());
  EXPECT_EQ(kGreen, canvas.At(160, 53));
  EXPECT_EQ(13 * 2, canvas.Count(kGreen));  // two marks of 7 + 7 pixels crossing in one
  ClickAt(CPoint(100, 130));
  ASSERT_EQ(1, Size());
  canvas.Fill(kWhite);
  QV_ToolsManager_DrawObjectResult(manager_, canvas.Dc(), Record(0));
  EXPECT_EQ(kRed, canvas.At(100, 90));    // the dimension line from (100, 130) to (100, 50)
  EXPECT_EQ(kGreen, canvas.At(107, 130));  // its end bar
}

TEST_F(WidthToolsTest, ValuesThatAreNoNumbersAreNeverStored) {
  for (double unit : {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    SetUnits(1.0, unit, L"um");
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_HAND_WIDE);
    view_->Drag(CPoint(20, 30), CPoint(60, 90));
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_PARALLEL);
    view_->Click(CPoint(50, 50));
    view_->Click(CPoint(150, 50));
    view_->Click(CPoint(100, 80));
  }
  EXPECT_EQ(0, Size());
}

// The Chinese build names the rows in its own texts.
TEST(WidthToolsChineseTest, RowsOfBothTools) {
  const tooltest::LoadedToolsBuild ch(L"Measurix_CH.dll", L"um");
  ASSERT_TRUE(ch.Complete());
  ch.Command(ID_TOOL_HAND_WIDE);
  ch.Down(CPoint(0, 0));
  ch.Up(CPoint(6, 8));
  ch.Command(ID_TOOL_PARALLEL);
  for (CPoint at : {CPoint(0, 0), CPoint(100, 0), CPoint(50, 30)}) ch.Click(at);
  const wchar_t* names[] = {L"手动测距", L"平行线"};
  const wchar_t* rows[] = {L"线宽度", L"平行线距离"};
  const wchar_t* values[] = {L"10.000", L"30.000"};
  for (int i = 0; i < 2; ++i) {
    CObjectResult* r = ch.At(i);
    ASSERT_NE(nullptr, r) << i;
    ExpectRows(*r, {{L"模式", names[i]}, {L"单位", L"um"}, {rows[i], values[i]}});
  }
}

}  // namespace
