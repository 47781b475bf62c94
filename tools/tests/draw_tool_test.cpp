// The draw-tool base class: the tool-description table, Init and the shared state, the
// view/picture conversions and their rounding, and the exports that forward to a tool.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingTool.h"
#include "api/DrawToolApi.h"
#include "api/ToolDllApi.h"
#include "library/ToolDescribe.h"

using measurix_test::RecordingTool;

namespace {

// The description table is shared by the whole program, so each of these tests starts from a
// freshly filled table and leaves an empty one behind.
class ToolDescribeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before filling, because the first registration of a type wins and a row left from
    // earlier would hide the library's own.
    measurix::ClearToolDescribeTable();
    measurix::RegisterLibraryTools();
  }
  void TearDown() override { measurix::ClearToolDescribeTable(); }
};

TEST_F(ToolDescribeTableTest, SeventeenRowsInRegistrationOrder) {
  // Types 1, 7 and 8 come last: the order is that of registration, not of the type numbers.
  const std::vector<int> order = {2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1, 7, 8};
  const auto& table = measurix::ToolDescribeTable();
  // Stops the test on a size mismatch, since the loop uses the positions of one list to index the
  // other.
  ASSERT_EQ(table.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(table[i]->nType, order[i]);
    // Every row names its tool by the string whose id is its command id.
    EXPECT_EQ(table[i]->nNameStrID, table[i]->nCmdID);
  }
}

TEST_F(ToolDescribeTableTest, RowsCarryTheirCommandBitmapsAndCursor) {
  struct Row {
    int type;
    UINT cmd, checked, unchecked, cursor;
  };
  // The columns are type, command, checked bitmap, unchecked bitmap and cursor. Type 13 has the
  // same bitmap for both states.
  const Row rows[] = {{2, 41003, 3010, 3027, 174}, {5, 41015, 3084, 3082, 172},
                      {13, 41014, 3068, 3068, 174}, {14, 41013, 3017, 3034, 173},
                      {15, 41010, 3011, 3028, 176}, {1, 40006, 3014, 3031, 172},
                      {8, 41008, 3016, 3033, 174}};
  for (const Row& r : rows) {
    const S_ToolDescribe* row = measurix::FindToolDescribe(r.type);
    ASSERT_NE(row, nullptr) << r.type;
    EXPECT_EQ(row->nCmdID, r.cmd);
    EXPECT_EQ(row->nBitmapChecked, r.checked);
    EXPECT_EQ(row->nBitmapUnchecked, r.unchecked);
    EXPECT_EQ(row->nCursorIcon, r.cursor);
    // Compares pointers: looking up by command must give the very row found by type, not an equal
    // copy.
    EXPECT_EQ(measurix::FindToolDescribeByCommand(r.cmd), row);
  }
  // Neither type 0 nor command 40007 has a row, and a failed lookup gives null.
  EXPECT_EQ(measurix::FindToolDescribe(0), nullptr);
  EXPECT_EQ(measurix::FindToolDescribeByCommand(40007), nullptr);
}

TEST_F(ToolDescribeTableTest, FirstRegistrationOfATypeWins) {
  // SetUp has already registered type 3, so this call must change nothing: the table stays at 17
  // rows and the command stays 41000 instead of becoming 1.
  measurix::RegisterToolDescribe(3, 1, 2, 3, 4, 5);
  EXPECT_EQ(measurix::ToolDescribeTable().size(), 17u);
  EXPECT_EQ(measurix::FindToolDescribe(3)->nCmdID, 41000u);
}

TEST_F(ToolDescribeTableTest, InitStoresTheHostSetupAndStartsInactive) {
  RecordingTool tool;
  CResultList list;
  // No window exists at this address. The test only compares the pointer, so Init must store it
  // without using it as an object.
  CWnd* window = reinterpret_cast<CWnd*>(0x1000);
  // Set before Init, so that the check for 1.0 below shows that Init puts the zoom back.
  tool.SetTimes(4.0);
  tool.SetInfo(0x123456, 0x654321, 25, 0.5, 0.25, CString(L"mm"));
  tool.Init(window, 1, 3, &list, 0);
  EXPECT_EQ(tool.GetType(), 3);
  // Init leaves the active type one below the tool's own, here 2 for type 3, so the two differ and
  // the tool is inactive until SetTypeFlag names its type.
  EXPECT_EQ(tool.ActiveType(), 2);
  EXPECT_FALSE(tool.IsActive());
  EXPECT_EQ(tool.Times(), 1.0);
  EXPECT_EQ(tool.Window(), window);
  EXPECT_EQ(tool.PrepareDC(), 1);
  EXPECT_EQ(tool.ResultList(), &list);
  EXPECT_EQ(tool.VideoView(), 0);
  EXPECT_EQ(tool.Describe(), measurix::FindToolDescribe(3));
  // Colours, units and the append value survive Init.
  EXPECT_EQ(tool.LineColour(), 0x123456u);
  EXPECT_EQ(tool.GetAppendValue(), 25);
  EXPECT_EQ(tool.Unit(), CString(L"mm"));
  tool.SetTypeFlag(3);
  EXPECT_TRUE(tool.IsActive());
}

// The test program carries the Chinese build's resources, so tools name themselves as there.
TEST_F(ToolDescribeTableTest, DescriptionStartsWithModeAndUnitRows) {
  RecordingTool tool;
  tool.Init(nullptr, 0, 15, nullptr, 0);
  tool.SetInfo(0x0000FF, 0x00FF00, 10, 1.0, 1.0, CString(L"mm"));
  CObjectResult record;
  // This earlier row must be gone afterwards: the record ends with two rows, not three, because
  // describing a result starts its rows afresh.
  record.m_arrDescribe.Add(S_ResultDescribe{CString(L"old"), CString(L"row")});
  tool.DescribeResult(&record);
  ASSERT_EQ(record.m_arrDescribe.GetSize(), 2);
  EXPECT_EQ(record.m_arrDescribe[0].strName, CString(L"模式"));
  EXPECT_EQ(record.m_arrDescribe[0].strValue, CString(L"圆形标注"));
  EXPECT_EQ(record.m_arrDescribe[1].strName, CString(L"单位"));
  EXPECT_EQ(record.m_arrDescribe[1].strValue, CString(L"mm"));

  RecordingTool unnamed;
  // Type 0 has no row to take a name from, so the mode becomes the text that RecordingTool passes.
  // The record still holds the rows of the first tool, which are replaced.
  unnamed.Init(nullptr, 0, 0, nullptr, 0);
  unnamed.DescribeResult(&record);
  EXPECT_EQ(record.m_arrDescribe[0].strValue, CString(L"fallback"));
}

TEST_F(ToolDescribeTableTest, TypeWithoutRowHasNoDescription) {
  RecordingTool tool;
  tool.Init(nullptr, 0, 0, nullptr, 1);
  EXPECT_EQ(tool.Describe(), nullptr);
  // The same rule as for other types: one below type 0 is -1.
  EXPECT_EQ(tool.ActiveType(), -1);
}

TEST(DrawToolTest, ConstructorValues) {
  RecordingTool tool;
  EXPECT_EQ(tool.GetType(), -1);
  // Even before Init the active type is one below the type, -2 against -1, so a new tool does not
  // count as active.
  EXPECT_EQ(tool.ActiveType(), -2);
  EXPECT_EQ(tool.Times(), 1.0);
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0x00FF00 is green.
  EXPECT_EQ(tool.LineColour(), 0x0000FFu);
  EXPECT_EQ(tool.MarkColour(), 0x00FF00u);
  EXPECT_EQ(tool.GetAppendValue(), 10);
  EXPECT_EQ(tool.UnitX(), 1.0);
  EXPECT_EQ(tool.UnitY(), 1.0);
  EXPECT_EQ(tool.GetObjectResult()->m_nToolType, -1);
}

TEST(DrawToolTest, ConversionsAtZoomTwo) {
  RecordingTool tool;
  tool.SetTimes(2.0);
  // Halves round away from zero on both sides: 5 / 2 = 2.5 becomes 3, and -2.5 becomes -3.
  EXPECT_EQ(tool.DestToSrcPo(CPoint(5, -5)), CPoint(3, -3));
  EXPECT_EQ(tool.SrcToDestPo(CPoint(3, -3)), CPoint(6, -6));
  // The distance members return the exact double; rounding to an integer happens in the exports
  // checked below.
  EXPECT_DOUBLE_EQ(tool.SrcToDestDis(1.25), 2.5);
  EXPECT_DOUBLE_EQ(tool.DestToSrcDis(5.0), 2.5);
  const HTOOLOBJECT handle{static_cast<CDrawTool*>(&tool), kToolKindDrawTool};
  // 1.25 x 2 = 2.5 is rounded to 3 here, with the same rule as for points.
  EXPECT_EQ(QV_DrawTool_SrcToDestDis(handle, 1.25), 3);
  EXPECT_EQ(QV_DrawTool_SrcToDestDis(handle, -1.25), -3);
  EXPECT_EQ(QV_DrawTool_DestToSrcDis(handle, 5.0), 3);
  EXPECT_EQ(QV_DrawTool_DestToSrcDis(handle, -3.0), -2);
}

TEST(DrawToolTest, ZoomThatIsNotPositiveKeepsThePreviousZoom) {
  RecordingTool tool;
  tool.SetTimes(3.0);
  // Infinity and NaN are refused along with zero and negative values, although infinity is greater
  // than zero.
  for (double bad : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    tool.SetTimes(bad);
    EXPECT_EQ(tool.Times(), 3.0) << bad;
  }
  // The conversions must still use the kept zoom: 9 / 3 = 3.
  EXPECT_EQ(tool.DestToSrcPo(CPoint(9, -9)), CPoint(3, -3));
}

TEST(DrawToolTest, DetachKeepsOnlyThePictureType) {
  RecordingTool tool;
  BYTE pixels[4] = {};
  // The buffer holds a single pixel although the size says 640 x 480, so attaching must only note
  // the pointer and sizes and read no pixels.
  tool.AttachImage(S_ImageData{1, pixels, 640, 480});
  EXPECT_EQ(tool.Image().pData, pixels);
  EXPECT_EQ(tool.Image().nWidth, 640);
  tool.DetachImage();
  EXPECT_EQ(tool.Image().nType, 1);
  EXPECT_EQ(tool.Image().pData, nullptr);
  EXPECT_EQ(tool.Image().nWidth, 0);
  EXPECT_EQ(tool.Image().nHeight, 0);
}

// One forwarding export: how to call it, what its operation notes, and the result it gives
// (as text) both forwarded and rejected.
struct Forwarding {
  const char* name;
  // Returns text so that exports giving nothing, a number, a point or a pointer fit in one table;
  // those giving nothing yield an empty string.
  std::function<std::string(HTOOLOBJECT)> call;
  const char* expectedCall;  // nullptr: the base operation, which notes nothing
  std::string rejectedResult;
};

std::string Text(int v) { return std::to_string(v); }
std::string Text(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
// An address differs from run to run, so only whether there is an object is kept.
std::string Text(const void* p) { return p ? "object" : "null"; }

std::vector<Forwarding> ForwardingTable() {
  // Static, so that the returned functions can use the record and the list without capturing them
  // and after this function has returned.
  static CObjectResult record;
  static CResultList list;
  CDC* dc = reinterpret_cast<CDC*>(0x10);
  return {
      {"OnLButtonDown", [](HTOOLOBJECT h) { QV_DrawTool_OnLButtonDown(h, CPoint(1, 2)); return std::string(); }, "OnLButtonDown(1,2,0)", ""},
      {"OnLButtonUp", [](HTOOLOBJECT h) { QV_DrawTool_OnLButtonUp(h, CPoint(3, 4)); return std::string(); }, "OnLButtonUp(3,4,0)", ""},
      {"OnMouseMove", [dc](HTOOLOBJECT h) { QV_DrawTool_OnMouseMove(h, dc, 5, 6, 1); return std::string(); }, "OnMouseMove(5,6,1)", ""},
      {"MouseMoveRefresh", [dc](HTOOLOBJECT h) { QV_DrawTool_MouseMoveRefresh(h, dc, 7); return std::string(); }, "MouseMoveRefresh(7,0,0)", ""},
      {"OnDraw", [dc](HTOOLOBJECT h) { QV_DrawTool_OnDraw(h, dc); return std::string(); }, "OnDraw(0,0,0)", ""},
      {"Process", [](HTOOLOBJECT h) { return Text(QV_DrawTool_Process(h)); }, "Process(0,0,0)", "0"},
      {"UnDo", [](HTOOLOBJECT h) { QV_DrawTool_UnDo(h); return std::string(); }, "UnDo(0,0,0)", ""},
      {"Reset", [](HTOOLOBJECT h) { QV_DrawTool_Reset(h); return std::string(); }, "Reset(0,0,0)", ""},
      {"DrawObjectResult", [dc](HTOOLOBJECT h) { QV_DrawTool_DrawObjectResult(h, dc, &record); return std::string(); }, "DrawObjectResult(0,0,0)", ""},
      {"GetObjectResult", [](HTOOLOBJECT h) { return Text(QV_DrawTool_GetObjectResult(h)); }, "GetObjectResult(0,0,0)", "null"},
      {"DescribeResult", [](HTOOLOBJECT h) { QV_DrawTool_DescribeResult(h, &record); return std::string(); }, "DescribeResult(0,0,0)", ""},
      {"IsNeedProcess", [](HTOOLOBJECT h) { return Text(QV_DrawTool_IsNeedProcess(h)); }, "IsNeedProcess(0,0,0)", "0"},
      {"IsNeedImage", [](HTOOLOBJECT h) { return Text(QV_DrawTool_IsNeedImage(h, 2)); }, "IsNeedImage(2,0,0)", "0"},
      {"Init", [](HTOOLOBJECT h) { QV_DrawTool_Init(h, nullptr, 0, 6, HTOOLOBJECT{&list, 5}, 0); return Text(QV_DrawTool_GetType(h)); }, nullptr, "0"},
      {"SetTypeFlag", [](HTOOLOBJECT h) { QV_DrawTool_SetTypeFlag(h, 9); return std::string(); }, nullptr, ""},
      {"GetType", [](HTOOLOBJECT h) { return Text(QV_DrawTool_GetType(h)); }, nullptr, "0"},
      {"SetInfo", [](HTOOLOBJECT h) { QV_DrawTool_SetInfo(h, 1, 2, 33, 1.0, 1.0, CString(L"u")); return Text(QV_DrawTool_GetAppendValue(h)); }, nullptr, "0"},
      {"SetTimes", [](HTOOLOBJECT h) { QV_DrawTool_SetTimes(h, 2.0); return Text(QV_DrawTool_SrcToDestDis(h, 1.0)); }, nullptr, "0"},
      {"SrcToDestDis", [](HTOOLOBJECT h) { return Text(QV_DrawTool_SrcToDestDis(h, 2.5)); }, nullptr, "0"},
      {"SrcToDestPo", [](HTOOLOBJECT h) { return Text(QV_DrawTool_SrcToDestPo(h, CPoint(2, 3))); }, nullptr, "0,0"},
      {"DestToSrcDis", [](HTOOLOBJECT h) { return Text(QV_DrawTool_DestToSrcDis(h, 2.5)); }, nullptr, "0"},
      {"DestToSrcPo", [](HTOOLOBJECT h) { return Text(QV_DrawTool_DestToSrcPo(h, CPoint(2, 3))); }, nullptr, "0,0"},
      {"ChangeResultList", [](HTOOLOBJECT h) { QV_DrawTool_ChangeResultList(h, HTOOLOBJECT{&list, 5}); return std::string(); }, nullptr, ""},
      {"OnCommand", [](HTOOLOBJECT h) { QV_DrawTool_OnCommand(h, 41000); return std::string(); }, nullptr, ""},
      {"OnCommandUpdate", [](HTOOLOBJECT h) { QV_DrawTool_OnCommandUpdate(h, nullptr); return std::string(); }, nullptr, ""},
      {"GetAppendValue", [](HTOOLOBJECT h) { return Text(QV_DrawTool_GetAppendValue(h)); }, nullptr, "0"},
      {"AttachImage", [](HTOOLOBJECT h) { QV_DrawTool_AttachImage(h, S_ImageData{1, nullptr, 2, 2}); return std::string(); }, nullptr, ""},
      {"DetachImage", [](HTOOLOBJECT h) { QV_DrawTool_DetachImage(h); return std::string(); }, nullptr, ""},
  };
}

TEST(DrawToolExportsTest, EachExportCallsExactlyItsOperationForKindsOneAndTwo) {
  for (int kind : {kToolKindDrawTool, kToolKindCalibTool}) {
    for (const Forwarding& f : ForwardingTable()) {
      // A new tool for each entry, so that the noted calls and the changed state belong to that
      // export alone.
      RecordingTool tool;
      const HTOOLOBJECT handle{static_cast<CDrawTool*>(&tool), kind};
      f.call(handle);
      if (f.expectedCall != nullptr) {
        // Exactly one call is required before the first is read: this catches an export that
        // forwards nothing as well as one that forwards twice.
        ASSERT_EQ(tool.calls.size(), 1u) << f.name;
        EXPECT_EQ(tool.calls[0], f.expectedCall) << f.name;
      } else {
        // An export for a base operation must not set off one of the recorded operations as a side
        // effect.
        EXPECT_TRUE(tool.calls.empty()) << f.name;
      }
    }
  }
}

TEST(DrawToolExportsTest, SharedOperationsReachTheToolState) {
  RecordingTool tool;
  CResultList list;
  const HTOOLOBJECT handle{static_cast<CDrawTool*>(&tool), kToolKindDrawTool};
  QV_DrawTool_Init(handle, nullptr, 1, 6, HTOOLOBJECT{&list, kToolKindResultList}, 1);
  EXPECT_EQ(QV_DrawTool_GetType(handle), 6);
  EXPECT_EQ(tool.ResultList(), &list);
  // A handle of the wrong kind is ignored here and the tool keeps the list it had, even though the
  // pointer inside is the right one.
  QV_DrawTool_ChangeResultList(handle, HTOOLOBJECT{&list, kToolKindToolsManager});
  EXPECT_EQ(tool.ResultList(), &list);
  // Init treats the same wrong kind differently: it sets the tool up without a list instead of
  // keeping the earlier one.
  QV_DrawTool_Init(handle, nullptr, 1, 6, HTOOLOBJECT{&list, kToolKindToolsManager}, 1);
  EXPECT_EQ(tool.ResultList(), nullptr);
  QV_DrawTool_SetTypeFlag(handle, 6);
  EXPECT_TRUE(tool.IsActive());
  QV_DrawTool_SetInfo(handle, 0x0000FF, 0x00FF00, 25, 0.5, 2.0, CString(L"um"));
  EXPECT_EQ(QV_DrawTool_GetAppendValue(handle), 25);
  EXPECT_EQ(tool.UnitY(), 2.0);
  EXPECT_EQ(tool.Unit(), CString(L"um"));
  QV_DrawTool_SetTimes(handle, 2.0);
  EXPECT_EQ(QV_DrawTool_DestToSrcPo(handle, CPoint(5, -5)), CPoint(3, -3));
  EXPECT_EQ(QV_DrawTool_SrcToDestPo(handle, CPoint(3, -3)), CPoint(6, -6));
  // Two calls must give the same pointer, the record owned by the tool, and not a new object each
  // time.
  EXPECT_EQ(QV_DrawTool_GetObjectResult(handle), QV_DrawTool_GetObjectResult(handle));
}

TEST(DrawToolExportsTest, EveryOtherHandleIsRejectedWithTheNeutralResult) {
  RecordingTool tool;
  CDrawTool* object = &tool;
  // The first two handles have an accepted kind but no object; the others point to a real tool
  // under a kind that these exports do not take.
  const HTOOLOBJECT rejected[] = {{nullptr, kToolKindDrawTool}, {nullptr, kToolKindCalibTool},
                                  {object, 0},  {object, 3}, {object, kToolKindToolsManager},
                                  {object, kToolKindResultList}, {object, -1}};
  for (const HTOOLOBJECT& handle : rejected) {
    for (const Forwarding& f : ForwardingTable()) {
      // For exports that return nothing both texts are empty, so their rejection shows only in the
      // checks of the tool after the loops.
      EXPECT_EQ(f.call(handle), f.rejectedResult) << f.name << " kind " << handle.nKind;
    }
  }
  EXPECT_TRUE(tool.calls.empty());
  // One tool serves all the handles, so a single call let through would show here: the table's
  // Init would make the type 6, SetTimes the zoom 2.0 and SetInfo the append value 33.
  EXPECT_EQ(tool.GetType(), -1);
  EXPECT_EQ(tool.Times(), 1.0);
  EXPECT_EQ(tool.GetAppendValue(), 10);
}

// A kind-1 handle points to a tool that its manager owns (or, here, that lives on the stack):
// deleting it through the library would destroy an object the library never handed out.
TEST(DrawToolExportsTest, DeleteLeavesToolsTheFactoriesDidNotMake) {
  RecordingTool tool;
  for (int kind : {kToolKindDrawTool, kToolKindCalibTool})
    QV_ToolDll_DeleteObject(HTOOLOBJECT{static_cast<CDrawTool*>(&tool), kind});
  // Calls the tool after both deletions; the single noted entry shows that it still exists and
  // that deleting called none of its recorded operations.
  QV_DrawTool_Reset(HTOOLOBJECT{static_cast<CDrawTool*>(&tool), kToolKindDrawTool});
  EXPECT_EQ(tool.calls, (std::vector<std::string>{"Reset(0,0,0)"}));
}

}  // namespace
