// The picture and video tools managers on real windows: tool activation by command, the
// window's cursor, command updates, suspension, and the forwarding of events to the tools.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HostView.h"
#include "RecordingCmdUI.h"
#include "tools/resources/resource.h"

namespace {

constexpr UINT kArrowIcon = 172;
constexpr UINT kLineIcon = 174;

// Each test runs twice, once per parameter value: true builds the video manager and false the
// picture manager. The manager, the result list and the host window are created anew for each run,
// so no tool or record carries over between tests.
class ManagerTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    manager_ = GetParam() ? QV_ToolDll_CreateToolsManagerVideo()
                          : QV_ToolDll_CreateToolsManagerImage();
    ASSERT_NE(nullptr, manager_.pObject);
    ASSERT_EQ(kToolKindToolsManager, manager_.nKind);
    list_ = QV_ToolDll_CreateResultList();
    view_ = std::make_unique<HostView>(manager_, list_);
    // Pixel sizes of 1.0 make a measured length equal its length in picture pixels. Red is the
    // colour the drawing tests look for, and the 10 is what GetAppendValue can report once a tool
    // is active.
    QV_ToolsManager_SetInfo(manager_, RGB(255, 0, 0), RGB(0, 255, 0), 10, 1.0, 1.0,
                            CString(L"um"));
  }
  void TearDown() override {
    // The view was built on both handles, so it goes before the objects they name are deleted.
    view_.reset();
    QV_ToolDll_DeleteObject(manager_);
    QV_ToolDll_DeleteObject(list_);
  }
  int Size() { return QV_ResultList_GetSize(list_); }

  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
  std::unique_ptr<HostView> view_;
};

TEST_P(ManagerTest, CommandSwitchesTheToolAndTheWindowCursor) {
  EXPECT_EQ(LibraryIcon(kArrowIcon), view_->ClassCursor());  // set by Init
  // Before any command the tool is reported as explicitly unchecked (0), not as untouched (-1).
  EXPECT_EQ(0, Update(manager_, ID_TOOL_LINE).checked);

  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  EXPECT_EQ(LibraryIcon(kLineIcon), view_->ClassCursor());
  EXPECT_EQ(1, Update(manager_, ID_TOOL_LINE).checked);
  EXPECT_EQ(0, Update(manager_, ID_TOOL_POINT_LINE).checked);
  view_->Drag(CPoint(20, 20), CPoint(80, 20));
  EXPECT_EQ(1, Size());

  // The same command again switches the tool off.
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  EXPECT_EQ(LibraryIcon(kArrowIcon), view_->ClassCursor());
  EXPECT_EQ(0, Update(manager_, ID_TOOL_LINE).checked);
  // With no tool active the stroke leaves no record, so the count stays at the 1 reached by the
  // first drag.
  view_->Drag(CPoint(20, 40), CPoint(80, 40));
  EXPECT_EQ(1, Size());

  // Another tool's command switches straight to it; only it reacts to the mouse.
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
  EXPECT_EQ(0, Update(manager_, ID_TOOL_LINE).checked);
  EXPECT_EQ(1, Update(manager_, ID_TOOL_POINT_LINE).checked);
  view_->Drag(CPoint(20, 60), CPoint(80, 60));
  EXPECT_EQ(1, Size());  // a point-to-line figure is not complete after one stroke
  // The drag gave the line and this click gives the point, which completes the figure as the
  // second record.
  view_->Click(CPoint(50, 90));
  ASSERT_EQ(2, Size());
  // Records carry the type of the tool that made them: 9 here for point-to-line, while the plain
  // line tool writes 3.
  EXPECT_EQ(9, QV_ResultList_GetAt(list_, 1)->m_nToolType);
}

TEST_P(ManagerTest, CommandsOfNoToolChangeNothing) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  // The ring is in the picture menu, but no tool has its command.
  for (UINT id : {UINT{ID_TOOL_RING}, 42011u, 12345u}) {
    // The line tool stays active throughout, so its cursor and check mark show whether a foreign
    // command disturbed it.
    QV_ToolsManager_OnCommand(manager_, id);
    EXPECT_EQ(LibraryIcon(kLineIcon), view_->ClassCursor()) << id;
    EXPECT_EQ(1, Update(manager_, ID_TOOL_LINE).checked) << id;
    const RecordingCmdUI ui = Update(manager_, id);
    EXPECT_EQ(-1, ui.enabled) << id;  // left to whoever else handles it
    EXPECT_EQ(-1, ui.checked) << id;
  }
}

TEST_P(ManagerTest, SuspendedManagerIgnoresInputButStillDraws) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  QV_ToolsManager_HangTools(manager_);

  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);  // ignored
  RecordingCmdUI line = Update(manager_, ID_TOOL_LINE);
  EXPECT_EQ(0, line.checked);   // shown unchecked while suspended
  EXPECT_EQ(-1, line.enabled);  // but left enabled
  // While suspended, the ring command is disabled outright. With the manager running, the same
  // update leaves it at -1, as CommandsOfNoToolChangeNothing checks.
  EXPECT_EQ(FALSE, Update(manager_, ID_TOOL_RING).enabled);
  // SetUp passed 10, yet a suspended manager reports 0 even though the line tool is still
  // selected.
  EXPECT_EQ(0, QV_ToolsManager_GetAppendValue(manager_));
  view_->Drag(CPoint(20, 20), CPoint(80, 20));
  EXPECT_EQ(0, Size());
  // Callers get an empty array rather than null, so they can read its size without a check even
  // during suspension.
  CToolHandleArray* need = QV_ToolsManager_IsNeedImage(manager_, 1);
  ASSERT_NE(nullptr, need);
  EXPECT_EQ(0, need->GetSize());

  // Resumed: the same tool is active again.
  QV_ToolsManager_ActiveTools(manager_);
  EXPECT_EQ(1, Update(manager_, ID_TOOL_LINE).checked);
  view_->Drag(CPoint(20, 20), CPoint(80, 20));
  ASSERT_EQ(1, Size());
  // Type 3 shows that the line tool made the record, so the point-to-line command sent during
  // suspension was dropped and not queued.
  EXPECT_EQ(3, QV_ResultList_GetAt(list_, 0)->m_nToolType);

  // Drawing goes on while suspended: records are drawn by their tool.
  QV_ToolsManager_HangTools(manager_);
  testsupport::DibCanvas picture(120, 60);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), QV_ResultList_GetAt(list_, 0));
  // The point (50, 20) lies on the stroke from (20, 20) to (80, 20), so red there means the record
  // was drawn.
  EXPECT_EQ(RGB(255, 0, 0), picture.At(50, 20));
}

TEST_P(ManagerTest, ProcessWhileSuspendedCallsNoTool) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_CURVE_LENGTH);
  view_->Click(CPoint(10, 10));
  view_->Click(CPoint(13, 14));
  QV_ToolsManager_HangTools(manager_);
  // Process is what finishes the curve from the clicked vertices. It returns false here and must
  // leave them untouched for the call after resuming.
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  EXPECT_EQ(0, Size());
  QV_ToolsManager_ActiveTools(manager_);
  EXPECT_TRUE(QV_ToolsManager_Process(manager_));  // the vertices were kept
  ASSERT_EQ(1, Size());
  // The vertices (10, 10) and (13, 14) are 3 and 4 pixels apart on the two axes, which gives a
  // length of 5 at pixel size 1.0.
  EXPECT_DOUBLE_EQ(5.0, QV_ResultList_GetAt(list_, 0)->m_arrValues[0]);
}

TEST_P(ManagerTest, AppendValueOfTheActiveTool) {
  EXPECT_EQ(0, QV_ToolsManager_GetAppendValue(manager_));
  QV_ToolsManager_SetInfo(manager_, RGB(255, 0, 0), RGB(0, 255, 0), 25, 1.0, 1.0, CString());
  // The new 25 is stored but not reported until a tool is active, as the same call after the line
  // command shows.
  EXPECT_EQ(0, QV_ToolsManager_GetAppendValue(manager_));
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  EXPECT_EQ(25, QV_ToolsManager_GetAppendValue(manager_));
}

TEST_P(ManagerTest, SecondInitKeepsTheActiveTool) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  // Building a second host initialises the same manager for another window. That window starts
  // with the arrow although the line tool is still active, and its strokes go to the same list.
  HostView other(manager_, list_, L"OtherToolHostView", 600, 100);
  EXPECT_EQ(LibraryIcon(kArrowIcon), other.ClassCursor());
  EXPECT_EQ(1, Update(manager_, ID_TOOL_LINE).checked);
  other.Drag(CPoint(20, 20), CPoint(80, 20));
  EXPECT_EQ(1, Size());
}

TEST_P(ManagerTest, NoToolAsksForThePicture) {
  // No command is sent first, so no tool is active. Each event number must still yield a valid,
  // empty array.
  for (int event = 0; event <= 3; ++event) {
    CToolHandleArray* need = QV_ToolsManager_IsNeedImage(manager_, event);
    ASSERT_NE(nullptr, need);
    EXPECT_EQ(0, need->GetSize());
  }
}

TEST_P(ManagerTest, ChangingToolAbandonsTheFigureInProgress) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
  view_->Drag(CPoint(20, 20), CPoint(120, 20));  // the line; the point would come next
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_POINT_LINE);
  // Had the first stroke survived the switch to the line tool and back, this click would have
  // completed the figure and the list would hold one record.
  view_->Click(CPoint(60, 50));  // not a point: the figure started again
  EXPECT_EQ(0, Size());
}

TEST_P(ManagerTest, WithoutResultListTheToolDrawsItsOwnLastRecord) {
  // The last argument is the manager's own handle, whose kind is not that of a list, so the stroke
  // below has no list to go to and list_ stays empty.
  QV_ToolsManager_Init(manager_, view_->Wnd(), 0, manager_);  // not a result list
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  view_->Drag(CPoint(20, 20), CPoint(80, 20));
  EXPECT_EQ(0, Size());
  testsupport::DibCanvas picture(120, 60);
  // OnDraw is given no record, so the red pixel must come from the one the tool kept itself.
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(RGB(255, 0, 0), picture.At(50, 20));
}

TEST_P(ManagerTest, ManagerWithoutWindowSetsNoCursor) {
  const HCURSOR before = view_->ClassCursor();
  QV_ToolsManager_Init(manager_, nullptr, 0, list_);
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  EXPECT_EQ(before, view_->ClassCursor());
  // The events are passed to the manager directly because it no longer has a window. Measuring
  // does not depend on one: the press and release still add a record to the list.
  QV_ToolsManager_OnLButtonDown(manager_, CPoint(10, 10));
  QV_ToolsManager_OnLButtonUp(manager_, CPoint(50, 10));
  EXPECT_EQ(1, Size());
}

TEST_P(ManagerTest, ZoomReachesTheToolsAndRecordsStayInPictureCoordinates) {
  // Pixel sizes 0.5 x 2: a stroke of 30 x 40 picture pixels measures sqrt(15^2 + 80^2).
  QV_ToolsManager_SetInfo(manager_, RGB(255, 0, 0), RGB(0, 255, 0), 10, 0.5, 2.0,
                          CString(L"um"));
  QV_ToolsManager_SetTimes(manager_, 2.0);
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  // At zoom 2 window positions are halved: (20, 30) becomes (10, 15) and (80, 110) becomes (40,
  // 55).
  view_->Drag(CPoint(20, 30), CPoint(80, 110));
  ASSERT_EQ(1, Size());
  const CObjectResult& r = *QV_ResultList_GetAt(list_, 0);
  ASSERT_EQ(1, r.m_arrLines.GetSize());
  EXPECT_EQ(CPoint(10, 15), r.m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(40, 55), r.m_arrLines[0].ptEnd);
  ASSERT_EQ(1, r.m_arrValues.GetSize());
  EXPECT_NEAR(std::sqrt(15.0 * 15.0 + 80.0 * 80.0), r.m_arrValues[0], 1e-9);

  // Zoomed out again, the same record is drawn at its picture place.
  QV_ToolsManager_SetTimes(manager_, 1.0);
  testsupport::DibCanvas picture(120, 80);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), QV_ResultList_GetAt(list_, 0));
  // The middle of the line from (10, 15) to (40, 55) is (25, 35), so red there shows that the
  // stored points were not scaled by the earlier zoom.
  EXPECT_EQ(RGB(255, 0, 0), picture.At(25, 35));
}

// Bool() supplies false and true, and the lambda turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(PictureAndVideo, ManagerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Video" : "Picture");
                         });

TEST(VideoManagerTest, HasNoMagnifier) {
  const HTOOLOBJECT manager = QV_ToolDll_CreateToolsManagerVideo();
  const HTOOLOBJECT list = QV_ToolDll_CreateResultList();
  {
    // The inner scope destroys the view before the manager and the list are deleted.
    HostView view(manager, list);
    QV_ToolsManager_OnCommand(manager, ID_TOOL_MAGNIFIER);
    EXPECT_EQ(LibraryIcon(kArrowIcon), view.ClassCursor());
    // A value of -1 means that no tool answered for the command, unlike the 0 of a tool that
    // exists but is inactive.
    EXPECT_EQ(-1, Update(manager, ID_TOOL_MAGNIFIER).checked);
  }
  QV_ToolDll_DeleteObject(manager);
  QV_ToolDll_DeleteObject(list);
}

}  // namespace
