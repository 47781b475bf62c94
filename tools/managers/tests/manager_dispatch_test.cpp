// The managers with probe tools in the managed tool table: which tools each embeds and in
// what order it passes events to them, Init, activation by command and the window's cursor,
// command updates, suspension, Process, and the handle checks of the manager exports.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostView.h"
#include "ProbeTool.h"
#include "RecordingCmdUI.h"
#include "api/DrawToolApi.h"
#include "exports/ObjectHandles.h"
#include "library/LibraryModule.h"
#include "managers/ManagedTools.h"
#include "resources/resource.h"

// Declared so that LibraryLoad can call it as an ordinary function; Windows calls a DllMain by
// itself only for a DLL, and this is a program.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

using managers_test::Log;
using managers_test::MakeProbe;
using managers_test::ProbeTool;
using Calls = std::vector<std::string>;

namespace {

// The library's objects are linked into this program, which carries the library's
// resources: the program plays the loader so that the library takes them from here.
class LibraryLoad : public ::testing::Environment {
 public:
  // googletest runs this once before the first test, so the module handle is in place before a
  // manager loads a cursor.
  void SetUp() override { DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_ATTACH, nullptr); }
  void TearDown() override { DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_DETACH, nullptr); }
};
// Runs during static initialisation, ahead of RUN_ALL_TESTS. googletest owns the environment from
// here on and deletes it, so nothing here may delete it.
const auto* const kLibraryLoad = ::testing::AddGlobalTestEnvironment(new LibraryLoad);

// Command ids and cursors of the probed types, from the tool-description table.
constexpr UINT kWideCommand = 41003;      // type 2, first in dispatch order, line cursor
constexpr UINT kTextCommand = 41013;      // type 14, shape cursor
constexpr UINT kMagnifierCommand = 40006; // type 1, picture manager only, arrow cursor
constexpr UINT kPolygonCommand = 41008;   // type 8, last in dispatch order
constexpr UINT kRingCommand = 40007;      // in the picture menu, but no tool has it
constexpr UINT kLineCommand = 41000;      // type 3: a tool with no row in this table

// LoadIconW gives the same shared handle each time for one id of one module, which is why the
// tests can compare cursors by handle. It gives null for a missing icon, so two missing icons
// would compare equal.
HCURSOR Icon(UINT id) { return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

// The managed tool table holds probes of types 8, 1, 14 and 2 (added in that order, so the
// dispatch order cannot come from the order of the rows); the library's own rows are put
// back afterwards.
class ManagerDispatchTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The table has to be swapped before the manager is made, because the manager creates its
    // tools from it at construction.
    saved_ = measurix::ManagedToolTable();
    measurix::ManagedToolTable().clear();
    measurix::RegisterManagedTool(8, &MakeProbe<8>);
    measurix::RegisterManagedTool(1, &MakeProbe<1>);
    measurix::RegisterManagedTool(14, &MakeProbe<14>);
    measurix::RegisterManagedTool(2, &MakeProbe<2>);
    // Empties the whole log, with the destroyed types and the prepared answers; Clear() drops only
    // the calls.
    Log() = {};
    manager_ = Video() ? QV_ToolDll_CreateToolsManagerVideo()
                       : QV_ToolDll_CreateToolsManagerImage();
    // A fatal failure here skips the test body, but TearDown still runs and then finds no view and
    // an empty list handle.
    ASSERT_NE(nullptr, manager_.pObject);
    list_ = QV_ToolDll_CreateResultList();
  }
  void TearDown() override {
    // The view goes first, since its window passes messages to the manager until it is destroyed.
    // The list goes after the manager, whose tools were given a pointer to it at Init.
    view_.reset();
    QV_ToolDll_DeleteObject(manager_);
    QV_ToolDll_DeleteObject(list_);
    measurix::ManagedToolTable() = saved_;
  }
  bool Video() const { return GetParam(); }
  // The probe types in the order the manager dispatches.
  Calls Order(const Calls& withoutMagnifier, const Calls& withMagnifier) const {
    // The video manager has no tool of type 1, so it is checked against the shorter list.
    return Video() ? withoutMagnifier : withMagnifier;
  }
  void OpenView() {
    view_ = std::make_unique<HostView>(manager_, list_);
    // The view's constructor has already run Init and pumped messages; their calls are dropped
    // here so that a test sees only its own.
    Log().Clear();
  }

  std::vector<measurix::ManagedToolRow> saved_;
  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
  std::unique_ptr<HostView> view_;
};

// Neither Init nor a window is needed, as the tools exist once the manager does. The rows went in
// as 8, 1, 14, 2, yet the resets come as 2, 14, 1, 8, with 1 left out for video.
TEST_P(ManagerDispatchTest, EmbedsTheTableToolsInDispatchOrder) {
  QV_ToolsManager_Reset(manager_);
  EXPECT_EQ(Order({"2:Reset(0,0,0)", "14:Reset(0,0,0)", "8:Reset(0,0,0)"},
                  {"2:Reset(0,0,0)", "14:Reset(0,0,0)", "1:Reset(0,0,0)", "8:Reset(0,0,0)"}),
            Log().calls);
}

TEST_P(ManagerDispatchTest, DeletingTheManagerDestroysItsTools) {
  QV_ToolDll_DeleteObject(manager_);
  // Emptied so that TearDown does not delete the same object a second time. The destroyed types
  // can still be read, because the log is static and not part of a probe.
  manager_ = {};
  EXPECT_EQ(Video() ? 3u : 4u, Log().destroyed.size());
}

// Two orders meet here: Init goes by rising type (1, 2, 8, 14), while SetTypeFlag goes in dispatch
// order (2, 14, 1, 8) and starts only after the last Init. The flag -1 means that no tool is
// active.
TEST_P(ManagerDispatchTest, InitGivesTypesInTypeOrderThenTheActiveType) {
  CWnd wnd;
  QV_ToolsManager_Init(manager_, &wnd, 1, list_);
  // The magnifier first and without list; the others with the list; the video flag last.
  const Calls picture = {"1:InitPrepared(1,0,0)", "2:InitPrepared(2,1,0)",
                         "8:InitPrepared(8,1,0)", "14:InitPrepared(14,1,0)",
                         "2:SetTypeFlag(-1,0,0)", "14:SetTypeFlag(-1,0,0)",
                         "1:SetTypeFlag(-1,0,0)", "8:SetTypeFlag(-1,0,0)"};
  const Calls video = {"2:InitPrepared(2,1,1)", "8:InitPrepared(8,1,1)",
                       "14:InitPrepared(14,1,1)", "2:SetTypeFlag(-1,0,0)",
                       "14:SetTypeFlag(-1,0,0)", "8:SetTypeFlag(-1,0,0)"};
  EXPECT_EQ(Video() ? video : picture, Log().calls);
}

TEST_P(ManagerDispatchTest, InitWithAHandleThatIsNoListGivesTheToolsNoList) {
  CWnd wnd;
  // The first handle belongs to another object; the second has the list's own pointer under the
  // wrong kind, so the kind must be checked and not just the pointer. The tools still get their
  // types, with 0 as the second argument for the absent list.
  for (HTOOLOBJECT notAList : {manager_, HTOOLOBJECT{list_.pObject, kToolKindDrawTool}}) {
    Log().Clear();
    QV_ToolsManager_Init(manager_, &wnd, 0, notAList);
    EXPECT_EQ(Order({"2:Init(2,0,1)", "8:Init(8,0,1)", "14:Init(14,0,1)"},
                    {"1:Init(1,0,0)", "2:Init(2,0,0)", "8:Init(8,0,0)", "14:Init(14,0,0)"}),
              Log().Matching("Init"));
  }
}

TEST_P(ManagerDispatchTest, CommandsActivateToolsAndSetTheirCursors) {
  OpenView();
  EXPECT_EQ(Icon(IDI_CURSOR_ARROW), view_->ClassCursor());  // set by Init
  ASSERT_NE(nullptr, Icon(IDI_CURSOR_ARROW));

  struct Step {
    UINT command;
    UINT cursor;       // the class cursor after the command
    int active;        // the type every tool was told is active
  };
  // Each step starts from the tool the step before left active, so their order matters: 2, then
  // 14, then 8, then off by repeating 41008, and at last 14 again from no active tool.
  const Step steps[] = {
      {kWideCommand, IDI_CURSOR_LINE, 2},
      {kTextCommand, IDI_CURSOR_SHAPE, 14},     // straight to another tool
      {kPolygonCommand, IDI_CURSOR_LINE, 8},
      {kPolygonCommand, IDI_CURSOR_ARROW, -1},  // the same command again: off
      {kTextCommand, IDI_CURSOR_SHAPE, 14},
  };
  for (const Step& step : steps) {
    // Cleared for each step, or the flags of earlier steps would be matched as well.
    Log().Clear();
    QV_ToolsManager_OnCommand(manager_, step.command);
    EXPECT_EQ(Icon(step.cursor), view_->ClassCursor()) << step.command;
    const std::string flag = ":SetTypeFlag(" + std::to_string(step.active) + ",0,0)";
    EXPECT_EQ(Order({"2" + flag, "14" + flag, "8" + flag},
                    {"2" + flag, "14" + flag, "1" + flag, "8" + flag}),
              Log().Matching("SetTypeFlag"))
        << step.command;
    for (UINT id : {kWideCommand, kTextCommand, kPolygonCommand}) {
      const int type = id == kWideCommand ? 2 : id == kTextCommand ? 14 : 8;
      const RecordingCmdUI ui = Update(manager_, id);
      EXPECT_EQ(type == step.active ? 1 : 0, ui.checked) << step.command << " " << id;
      // The manager sets only the check mark of a tool command and leaves its enabled state alone,
      // which -1 shows.
      EXPECT_EQ(-1, ui.enabled) << step.command << " " << id;
    }
  }
}

TEST_P(ManagerDispatchTest, MagnifierCommandOnlyInThePictureManager) {
  OpenView();
  // With the text tool active the cursor is the shape, so an unchanged state in the video manager
  // can be told from the arrow that the magnifier brings in the picture manager.
  QV_ToolsManager_OnCommand(manager_, kTextCommand);
  Log().Clear();
  QV_ToolsManager_OnCommand(manager_, kMagnifierCommand);
  if (Video()) {
    // No tool has the command: it goes to every tool and changes nothing.
    EXPECT_EQ(Icon(IDI_CURSOR_SHAPE), view_->ClassCursor());
    EXPECT_EQ(1, Update(manager_, kTextCommand).checked);
    EXPECT_EQ(-1, Update(manager_, kMagnifierCommand).checked);
    // The bracket in the search text keeps out the CommandUpdate calls that the Update above
    // caused.
    EXPECT_EQ((Calls{"2:Command(40006,0,0)", "14:Command(40006,0,0)", "8:Command(40006,0,0)"}),
              Log().Matching(":Command("));
  } else {
    EXPECT_EQ(Icon(IDI_CURSOR_ARROW), view_->ClassCursor());
    EXPECT_EQ(0, Update(manager_, kTextCommand).checked);
    EXPECT_EQ(1, Update(manager_, kMagnifierCommand).checked);
  }
}

// The switch goes from 14 to 2 because 2 comes first in dispatch order: tool 14 has not yet learnt
// the new type when the first round of resets runs. The other way round, tool 2 would learn it
// before the first reset and would not be reset while active.
TEST_P(ManagerDispatchTest, SwitchingResetsThePreviousToolWhileItStillCountsAsActive) {
  OpenView();
  QV_ToolsManager_OnCommand(manager_, kTextCommand);
  Log().Clear();
  QV_ToolsManager_OnCommand(manager_, kWideCommand);
  // Round i: tool i learns the new type, then every tool is reset.
  const std::vector<std::string> order = Order({"2", "14", "8"}, {"2", "14", "1", "8"});
  Calls expected;
  for (size_t round = 0; round < order.size(); ++round) {
    expected.push_back(order[round] + ":SetTypeFlag(2,0,0)");
    for (size_t t = 0; t < order.size(); ++t) {
      // In round 0 only tool 2 knows the new type, so 2 and 14 are both reset while active. From
      // round 1 on 14 knows it too, and only 2 counts as active. With four tools this makes 4
      // flags and 16 resets, 20 calls in all; with three it makes 3 and 9.
      const bool knowsNewType = t <= round;
      const bool active = knowsNewType ? order[t] == "2" : order[t] == "14";
      expected.push_back(order[t] + (active ? ":ResetWhileActive(0,0,0)" : ":Reset(0,0,0)"));
    }
  }
  EXPECT_EQ(expected, Log().calls);
}

TEST_P(ManagerDispatchTest, CommandsOfNoToolGoToEveryToolAndChangeNothing) {
  OpenView();
  QV_ToolsManager_OnCommand(manager_, kTextCommand);
  // The u suffix is needed: the list must hold one type for its element type to be deduced, and
  // the constants are UINT.
  for (UINT id : {kRingCommand, kLineCommand, 12345u}) {
    Log().Clear();
    QV_ToolsManager_OnCommand(manager_, id);
    EXPECT_EQ(Icon(IDI_CURSOR_SHAPE), view_->ClassCursor()) << id;
    // This update leaves no trace in the log, because the manager answers for a tool's own command
    // itself. Only the update for the foreign id below is passed on to the tools.
    EXPECT_EQ(1, Update(manager_, kTextCommand).checked) << id;
    const RecordingCmdUI ui = Update(manager_, id);
    EXPECT_EQ(-1, ui.enabled) << id;  // left to whoever else handles it
    EXPECT_EQ(-1, ui.checked) << id;
    const std::string n = std::to_string(id);
    EXPECT_EQ(Order({"2:Command(" + n + ",0,0)", "14:Command(" + n + ",0,0)",
                     "8:Command(" + n + ",0,0)", "2:CommandUpdate(" + n + ",0,0)",
                     "14:CommandUpdate(" + n + ",0,0)", "8:CommandUpdate(" + n + ",0,0)"},
                    {"2:Command(" + n + ",0,0)", "14:Command(" + n + ",0,0)",
                     "1:Command(" + n + ",0,0)", "8:Command(" + n + ",0,0)",
                     "2:CommandUpdate(" + n + ",0,0)", "14:CommandUpdate(" + n + ",0,0)",
                     "1:CommandUpdate(" + n + ",0,0)", "8:CommandUpdate(" + n + ",0,0)"}),
              Log().calls)
        << id;
  }
}

TEST_P(ManagerDispatchTest, MouseInputOnTheWindowReachesEveryToolInOrder) {
  OpenView();
  QV_ToolsManager_OnCommand(manager_, kWideCommand);
  // Brings the pointer to the spot before the log is cleared. Press then finds it already there
  // and sends no move, so the first calls noted are the presses; Release at (70,90) works the same
  // way.
  view_->MoveTo(CPoint(30, 40));
  Log().Clear();
  view_->Press(CPoint(30, 40));
  view_->MoveTo(CPoint(70, 90));
  view_->Release(CPoint(70, 90));
  const Calls order = Order({"2", "14", "8"}, {"2", "14", "1", "8"});
  Calls expected;
  for (const auto& t : order) expected.push_back(t + ":Down(30,40,0)");
  for (const auto& t : order) expected.push_back(t + ":Move(70,90,0)");
  for (const auto& t : order) expected.push_back(t + ":Up(70,90,0)");
  EXPECT_EQ(expected, Log().calls);

  Log().Clear();
  CClientDC dc(view_->Wnd());
  // Called directly, as the host view has no message that leads to it.
  QV_ToolsManager_MouseMoveRefresh(manager_, &dc, 3);
  Calls refresh;
  for (const auto& t : order) refresh.push_back(t + ":Refresh(3,0,0)");
  EXPECT_EQ(refresh, Log().calls);
}

TEST_P(ManagerDispatchTest, SuspendedManagerIgnoresInputAndCommandsButStillDraws) {
  OpenView();
  QV_ToolsManager_SetInfo(manager_, RGB(1, 0, 0), RGB(0, 1, 0), 25, 1.0, 1.0, CString(L"um"));
  QV_ToolsManager_OnCommand(manager_, kTextCommand);
  // The probes are set to answer yes to both questions, so the empty array and the FALSE below can
  // only come from the suspension.
  Log().needImage = {{2, 1}, {14, 1}, {1, 1}, {8, 1}};
  Log().processTrue = {2, 14, 1, 8};
  QV_ToolsManager_HangTools(manager_);
  Log().Clear();

  view_->Press(CPoint(20, 20));
  view_->MoveTo(CPoint(60, 30));
  view_->Release(CPoint(60, 30));
  CClientDC dc(view_->Wnd());
  QV_ToolsManager_MouseMoveRefresh(manager_, &dc, 0);
  QV_ToolsManager_OnCommand(manager_, kWideCommand);
  QV_ToolsManager_OnCommand(manager_, kRingCommand);
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  EXPECT_EQ(0, QV_ToolsManager_GetAppendValue(manager_));
  CToolHandleArray* need = QV_ToolsManager_IsNeedImage(manager_, 1);
  // A suspended manager still returns an array, with nothing in it; null is what a rejected handle
  // gives.
  ASSERT_NE(nullptr, need);
  EXPECT_EQ(0, need->GetSize());
  EXPECT_EQ(Calls{}, Log().calls);
  EXPECT_EQ(Icon(IDI_CURSOR_SHAPE), view_->ClassCursor());

  // Tool commands show unchecked but stay enabled; other commands are disabled.
  for (UINT id : {kTextCommand, kWideCommand, kPolygonCommand}) {
    const RecordingCmdUI ui = Update(manager_, id);
    EXPECT_EQ(0, ui.checked) << id;
    EXPECT_EQ(-1, ui.enabled) << id;
  }
  const RecordingCmdUI ring = Update(manager_, kRingCommand);
  // While suspended the manager disables a command that belongs to no tool. When it is running it
  // leaves such a command's enabled state alone and passes the update on.
  EXPECT_EQ(FALSE, ring.enabled);
  EXPECT_EQ(-1, ring.checked);
  EXPECT_EQ(Calls{}, Log().calls);

  // Drawing, settings, reset and undo still reach every tool.
  CObjectResult record;
  record.m_nToolType = 14;
  QV_ToolsManager_OnDraw(manager_, &dc);
  QV_ToolsManager_DrawObjectResult(manager_, &dc, &record);
  // Noted as 7, the red part 9 and the length 2 of "mm"; the factor 1.5 below is noted times ten,
  // as 15.
  QV_ToolsManager_SetInfo(manager_, RGB(9, 0, 0), RGB(0, 0, 9), 7, 2.0, 3.0, CString(L"mm"));
  QV_ToolsManager_SetTimes(manager_, 1.5);
  QV_ToolsManager_Reset(manager_);
  QV_ToolsManager_UnDo(manager_);
  for (const char* op :
       {":Draw(0,0,0)", ":DrawResult(14,0,0)", ":SetInfo(7,9,2)", ":SetTimes(15,0,0)",
        ":UnDo(0,0,0)"}) {
    EXPECT_EQ(Order({std::string("2") + op, std::string("14") + op, std::string("8") + op},
                    {std::string("2") + op, std::string("14") + op, std::string("1") + op,
                     std::string("8") + op}),
              Log().Matching(op))
        << op;
  }
  // Only counted, because the text also matches ResetWhileActive, so the check does not depend on
  // whether a tool counts as active during the suspension.
  EXPECT_EQ(Video() ? 3u : 4u, Log().Matching("Reset").size());

  // Resumed, the same tool is active again.
  QV_ToolsManager_ActiveTools(manager_);
  EXPECT_EQ(1, Update(manager_, kTextCommand).checked);
  // The 7 was set during the suspension and replaces the earlier 25, so the settings did reach the
  // tool: 14 * 1000 + 7 = 14007.
  EXPECT_EQ(14 * 1000 + 7, QV_ToolsManager_GetAppendValue(manager_));
  EXPECT_TRUE(QV_ToolsManager_Process(manager_));
}

TEST_P(ManagerDispatchTest, ProcessAsksEveryToolAndIsTrueWhenOneIs) {
  const Calls order = Order({"2", "14", "8"}, {"2", "14", "1", "8"});
  Calls all;
  for (const auto& t : order) all.push_back(t + ":Process(0,0,0)");
  struct Case {
    std::vector<int> saysTrue;
    BOOL expected;
  };
  // A TRUE from type 2, the first in order, would end the round early if the manager stopped at
  // it. A TRUE from type 8, the last, would be lost if a later tool's answer replaced the result
  // or the round ended too soon.
  for (const Case& c : {Case{{}, FALSE}, Case{{2}, TRUE}, Case{{8}, TRUE}, Case{{2, 8}, TRUE}}) {
    Log().processTrue = c.saysTrue;
    Log().Clear();
    EXPECT_EQ(c.expected, QV_ToolsManager_Process(manager_));
    EXPECT_EQ(all, Log().calls);  // also after the first TRUE
  }
}

TEST_P(ManagerDispatchTest, AppendValueComesFromTheActiveTool) {
  // The view's Init has to come first, because a probe builds its answer from the type given there
  // and not from the one it was made for.
  OpenView();
  QV_ToolsManager_SetInfo(manager_, RGB(1, 0, 0), RGB(0, 1, 0), 25, 1.0, 1.0, CString());
  EXPECT_EQ(0, QV_ToolsManager_GetAppendValue(manager_));  // no active tool
  QV_ToolsManager_OnCommand(manager_, kWideCommand);
  // 2 * 1000 + 25 = 2025 names both the tool that answered and the value it was given.
  EXPECT_EQ(2 * 1000 + 25, QV_ToolsManager_GetAppendValue(manager_));
  QV_ToolsManager_OnCommand(manager_, kPolygonCommand);
  EXPECT_EQ(8 * 1000 + 25, QV_ToolsManager_GetAppendValue(manager_));
  QV_ToolsManager_OnCommand(manager_, kPolygonCommand);
  EXPECT_EQ(0, QV_ToolsManager_GetAppendValue(manager_));
}

TEST_P(ManagerDispatchTest, NeedImageListsTheToolsAnsweringExactlyOne) {
  // Type 14 answers 2: true, but not the answer that asks for the picture.
  Log().needImage = {{2, 1}, {14, 2}, {1, 1}, {8, 1}};
  // No window is needed, only the types, which are read back through GetType below. No tool is
  // active either, and still each one is asked.
  QV_ToolsManager_Init(manager_, nullptr, 0, list_);
  Log().Clear();
  CToolsManagerBase* manager = static_cast<CToolsManagerBase*>(manager_.pObject);
  CTypedPtrArray<CPtrArray, CDrawTool*>* own = manager->IsNeedImage(3);
  ASSERT_NE(nullptr, own);
  Calls answered;
  for (INT_PTR i = 0; i < own->GetSize(); ++i)
    answered.push_back(std::to_string(own->GetAt(i)->GetType()));
  EXPECT_EQ(Order({"2", "8"}, {"2", "1", "8"}), answered);
  EXPECT_EQ(Order({"2:NeedImage(3,0,0)", "14:NeedImage(3,0,0)", "8:NeedImage(3,0,0)"},
                  {"2:NeedImage(3,0,0)", "14:NeedImage(3,0,0)", "1:NeedImage(3,0,0)",
                   "8:NeedImage(3,0,0)"}),
            Log().calls);

  // Through the export: the library-wide array of {tool, 1} in dispatch order.
  std::vector<void*> tools(own->GetData(), own->GetData() + own->GetSize());
  // The tool pointers were copied first because this call asks the manager again, and own points
  // to an array that belongs to the manager.
  CToolHandleArray* handles = QV_ToolsManager_IsNeedImage(manager_, 3);
  ASSERT_NE(nullptr, handles);
  EXPECT_EQ(&measurix::NeedImageHandles(), handles);
  ASSERT_EQ(static_cast<INT_PTR>(tools.size()), handles->GetSize());
  for (INT_PTR i = 0; i < handles->GetSize(); ++i) {
    EXPECT_EQ(tools[i], handles->GetAt(i).pObject);
    EXPECT_EQ(kToolKindDrawTool, handles->GetAt(i).nKind);
  }
  // Without prepared answers each probe says FALSE, and the shared array must come back empty
  // instead of keeping the handles of the last call.
  Log().needImage.clear();
  EXPECT_EQ(0, QV_ToolsManager_IsNeedImage(manager_, 3)->GetSize());
}

TEST_P(ManagerDispatchTest, SecondInitKeepsTheActiveTool) {
  OpenView();
  QV_ToolsManager_OnCommand(manager_, kTextCommand);
  Log().Clear();
  // A class name of its own keeps this window's class cursor apart from the first one's. The first
  // window covers x from 100 to 499, so at 600 the two do not overlap and the click lands on the
  // new one.
  HostView other(manager_, list_, L"OtherProbeHostView", 600, 100);
  // Init sets the arrow even though the text tool stays active; the tools are nevertheless told
  // type 14 again and not -1.
  EXPECT_EQ(Icon(IDI_CURSOR_ARROW), other.ClassCursor());
  EXPECT_EQ(Order({"2:SetTypeFlag(14,0,0)", "14:SetTypeFlag(14,0,0)", "8:SetTypeFlag(14,0,0)"},
                  {"2:SetTypeFlag(14,0,0)", "14:SetTypeFlag(14,0,0)", "1:SetTypeFlag(14,0,0)",
                   "8:SetTypeFlag(14,0,0)"}),
            Log().Matching("SetTypeFlag"));
  EXPECT_EQ(1, Update(manager_, kTextCommand).checked);
  // The tools now work on the new window.
  Log().Clear();
  other.Click(CPoint(15, 25));
  EXPECT_EQ(Video() ? 3u : 4u, Log().Matching(":Down(15,25,0)").size());
}

TEST_P(ManagerDispatchTest, ManagerWithoutWindowSetsNoCursor) {
  OpenView();
  const HCURSOR before = view_->ClassCursor();
  QV_ToolsManager_OnCommand(manager_, kTextCommand);
  const HCURSOR active = view_->ClassCursor();
  // Makes sure that a command does change the cursor while there is a window, as otherwise the
  // unchanged cursor at the end would prove nothing.
  ASSERT_NE(before, active);
  QV_ToolsManager_Init(manager_, nullptr, 0, list_);
  // Switches the wide tool on and then off. With a window this would set the line cursor and then
  // the arrow, but the old window must keep the shape.
  QV_ToolsManager_OnCommand(manager_, kWideCommand);
  QV_ToolsManager_OnCommand(manager_, kWideCommand);
  EXPECT_EQ(active, view_->ClassCursor());
  EXPECT_EQ(0, Update(manager_, kWideCommand).checked);
}

TEST_P(ManagerDispatchTest, RejectedHandlesReachNoTool) {
  OpenView();
  QV_ToolsManager_OnCommand(manager_, kTextCommand);
  // With these answers a call that did reach tool 2 would show as TRUE from Process and as an
  // array from IsNeedImage.
  Log().processTrue = {2};
  Log().needImage = {{2, 1}};
  Log().Clear();
  CClientDC dc(view_->Wnd());
  CObjectResult record;
  // A null pointer with the right kind, the right pointer with two wrong kinds, and a valid handle
  // of another object: pointer and kind must both fit.
  const HTOOLOBJECT rejected[] = {{nullptr, kToolKindToolsManager},
                                  {manager_.pObject, kToolKindDrawTool},
                                  {manager_.pObject, kToolKindResultList},
                                  list_};
  for (const HTOOLOBJECT& h : rejected) {
    QV_ToolsManager_Init(h, view_->Wnd(), 0, list_);
    QV_ToolsManager_HangTools(h);
    QV_ToolsManager_OnLButtonDown(h, CPoint(1, 1));
    QV_ToolsManager_OnLButtonUp(h, CPoint(1, 1));
    QV_ToolsManager_OnMouseMove(h, &dc, 1, 1, 0);
    QV_ToolsManager_OnDraw(h, &dc);
    QV_ToolsManager_OnCommand(h, kWideCommand);
    RecordingCmdUI ui(kWideCommand);
    QV_ToolsManager_OnCommandUpdate(h, &ui);
    // A manager reached by this call would have set 0, since the wide tool is not active; -1 shows
    // that nothing was set.
    EXPECT_EQ(-1, ui.checked);
    EXPECT_EQ(nullptr, QV_ToolsManager_IsNeedImage(h, 1));
    QV_ToolsManager_DrawObjectResult(h, &dc, &record);
    QV_ToolsManager_MouseMoveRefresh(h, &dc, 0);
    QV_ToolsManager_SetInfo(h, 0, 0, 1, 1.0, 1.0, CString());
    QV_ToolsManager_SetTimes(h, 2.0);
    EXPECT_EQ(FALSE, QV_ToolsManager_Process(h));
    QV_ToolsManager_Reset(h);
    QV_ToolsManager_UnDo(h);
    EXPECT_EQ(0, QV_ToolsManager_GetAppendValue(h));
  }
  EXPECT_EQ(Calls{}, Log().calls);
  // The manager itself was left as it was: not suspended, the text tool active.
  EXPECT_EQ(1, Update(manager_, kTextCommand).checked);
  EXPECT_EQ(Icon(IDI_CURSOR_SHAPE), view_->ClassCursor());
}

// Runs each test of the fixture for false and true. The suffix must be unique and made of letters,
// digits or underscores, and it tells the two managers apart in the test names.
INSTANTIATE_TEST_SUITE_P(PictureAndVideo, ManagerDispatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Video" : "Picture");
                         });

TEST(ManagedToolTableTest, RegisteringATypeAgainReplacesItsFactory) {
  const auto saved = measurix::ManagedToolTable();
  measurix::ManagedToolTable().clear();
  measurix::RegisterManagedTool(5, &MakeProbe<5>);
  // The second factory makes a probe of type 6 but is filed under 5: a lookup goes by the
  // registered type, so 5 finds it and 6 finds nothing.
  measurix::RegisterManagedTool(5, &MakeProbe<6>);
  EXPECT_EQ(1u, measurix::ManagedToolTable().size());
  EXPECT_EQ(&MakeProbe<6>, measurix::FindManagedTool(5));
  EXPECT_EQ(nullptr, measurix::FindManagedTool(6));
  // Put back by hand, as no fixture does it here. The checks above are EXPECT and not ASSERT, so a
  // failed one still gets to this line.
  measurix::ManagedToolTable() = saved;
}

TEST(ManagedToolTableTest, DispatchOrderOfTheSeventeenTools) {
  std::vector<int> order = measurix::ManagedToolDispatchOrder();
  // Types 1, 7 and 8 come after 17. Leaving out the types without a probe gives the 2, 14, 1, 8
  // that the dispatch tests expect.
  EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1, 7, 8}), order);
}

}  // namespace
