// Every export family checks its handle first: the one table below calls each export with
// handles of every kind, null and real, and expects the neutral result wherever the family
// does not accept the handle.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/CalibToolApi.h"
#include "api/DrawToolApi.h"
#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"
#include "api/ToolsManagerApi.h"

namespace {

// Checks how the exported functions treat the handle they are given, a pair of object pointer and
// kind. ObjectExports supplies a table of calls, each with the kinds its family accepts and the
// text of its neutral result; the Text overloads turn results of different types into strings, so
// that one loop can compare them all. Two tests run the whole table, first with null objects and
// then with a real list under kinds a family refuses. The remaining tests use live objects under
// their own kinds, and check what the factories return and which handles deletion acts on.
std::string Text(long long v) { return std::to_string(v); }
std::string Text(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
// Reduces a pointer to null or not null, because an address differs from run to run and could not
// be written in the table.
std::string Text(const void* p) { return p ? "object" : "null"; }
// Shows whether a name is set rather than the name itself. std::to_string prints six decimals, so
// empty data gives ";0.000000;0.000000", the neutral text in the GetCalibData row.
std::string Text(const S_CalibData& d) {
  return std::string(d.strName.IsEmpty() ? "" : "named") + ";" + std::to_string(d.dX) + ";" +
         std::to_string(d.dY);
}
// Stands in for the result of an export that returns nothing. It matches the neutral "-" whatever
// the call did, so such a row proves by itself only that the call came back; side effects on the
// list are checked after the loop.
std::string Nothing() { return "-"; }

// One row of the table. The name appears in failure messages only; the export that runs is the one
// inside call, so the two have to be kept in step by hand.
struct ExportCall {
  const char* name;
  std::vector<int> acceptedKinds;  // kinds that reach an object (with a non-null pointer)
  // A std::function rather than a plain function pointer, because some rows capture a handle.
  std::function<std::string(HTOOLOBJECT)> call;
  std::string neutral;
};

// Builds 64 rows: 28 for draw tools, 4 for calibration, 18 for managers and 14 for result lists. A
// new export that takes a handle needs a row here to be covered by the two table tests.
std::vector<ExportCall> ObjectExports() {
  // Static, so the rows can use it without capturing it and it still exists after this function
  // returns. All rows share this one record.
  static CObjectResult record;
  // The draw tool family also accepts calibration handles, whereas the calibration family accepts
  // its own kind alone.
  const std::vector<int> tool = {kToolKindDrawTool, kToolKindCalibTool};
  const std::vector<int> calib = {kToolKindCalibTool};
  const std::vector<int> manager = {kToolKindToolsManager};
  const std::vector<int> list = {kToolKindResultList};
  // A null list for the rows that need a second handle. It is a local, so those lambdas capture it
  // by copy; a reference would dangle once the table is returned.
  const HTOOLOBJECT noList{nullptr, kToolKindToolsManager};
  // Many rows pass null for their other pointer arguments. The tests here run them only with a
  // null object or under a refused kind, so a row must not be called with a live object of an
  // accepted kind without real arguments. Add, SetResultChanged and SetListChanged return nothing,
  // so their rows read the list back through the same handle: after a refused Add, GetSize gives
  // "0".
  return {
      {"QV_DrawTool_OnLButtonDown", tool, [](HTOOLOBJECT h) { QV_DrawTool_OnLButtonDown(h, CPoint(1, 1)); return Nothing(); }, "-"},
      {"QV_DrawTool_OnLButtonUp", tool, [](HTOOLOBJECT h) { QV_DrawTool_OnLButtonUp(h, CPoint(1, 1)); return Nothing(); }, "-"},
      {"QV_DrawTool_OnMouseMove", tool, [](HTOOLOBJECT h) { QV_DrawTool_OnMouseMove(h, nullptr, 1, 1, 0); return Nothing(); }, "-"},
      {"QV_DrawTool_MouseMoveRefresh", tool, [](HTOOLOBJECT h) { QV_DrawTool_MouseMoveRefresh(h, nullptr, 1); return Nothing(); }, "-"},
      {"QV_DrawTool_OnDraw", tool, [](HTOOLOBJECT h) { QV_DrawTool_OnDraw(h, nullptr); return Nothing(); }, "-"},
      {"QV_DrawTool_Process", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_Process(h)); }, "0"},
      {"QV_DrawTool_UnDo", tool, [](HTOOLOBJECT h) { QV_DrawTool_UnDo(h); return Nothing(); }, "-"},
      {"QV_DrawTool_Reset", tool, [](HTOOLOBJECT h) { QV_DrawTool_Reset(h); return Nothing(); }, "-"},
      {"QV_DrawTool_DrawObjectResult", tool, [](HTOOLOBJECT h) { QV_DrawTool_DrawObjectResult(h, nullptr, &record); return Nothing(); }, "-"},
      {"QV_DrawTool_GetObjectResult", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_GetObjectResult(h)); }, "null"},
      {"QV_DrawTool_DescribeResult", tool, [](HTOOLOBJECT h) { QV_DrawTool_DescribeResult(h, &record); return Nothing(); }, "-"},
      {"QV_DrawTool_IsNeedProcess", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_IsNeedProcess(h)); }, "0"},
      {"QV_DrawTool_IsNeedImage", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_IsNeedImage(h, 1)); }, "0"},
      {"QV_DrawTool_Init", tool, [noList](HTOOLOBJECT h) { QV_DrawTool_Init(h, nullptr, 0, 3, noList, 0); return Nothing(); }, "-"},
      {"QV_DrawTool_SetTypeFlag", tool, [](HTOOLOBJECT h) { QV_DrawTool_SetTypeFlag(h, 3); return Nothing(); }, "-"},
      {"QV_DrawTool_GetType", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_GetType(h)); }, "0"},
      {"QV_DrawTool_SetInfo", tool, [](HTOOLOBJECT h) { QV_DrawTool_SetInfo(h, 1, 2, 3, 1.0, 1.0, CString(L"mm")); return Nothing(); }, "-"},
      {"QV_DrawTool_SetTimes", tool, [](HTOOLOBJECT h) { QV_DrawTool_SetTimes(h, 2.0); return Nothing(); }, "-"},
      {"QV_DrawTool_SrcToDestDis", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_SrcToDestDis(h, 5.0)); }, "0"},
      {"QV_DrawTool_SrcToDestPo", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_SrcToDestPo(h, CPoint(5, 6))); }, "0,0"},
      {"QV_DrawTool_DestToSrcDis", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_DestToSrcDis(h, 5.0)); }, "0"},
      {"QV_DrawTool_DestToSrcPo", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_DestToSrcPo(h, CPoint(5, 6))); }, "0,0"},
      {"QV_DrawTool_ChangeResultList", tool, [noList](HTOOLOBJECT h) { QV_DrawTool_ChangeResultList(h, noList); return Nothing(); }, "-"},
      {"QV_DrawTool_OnCommand", tool, [](HTOOLOBJECT h) { QV_DrawTool_OnCommand(h, 41000); return Nothing(); }, "-"},
      {"QV_DrawTool_OnCommandUpdate", tool, [](HTOOLOBJECT h) { QV_DrawTool_OnCommandUpdate(h, nullptr); return Nothing(); }, "-"},
      {"QV_DrawTool_GetAppendValue", tool, [](HTOOLOBJECT h) { return Text(QV_DrawTool_GetAppendValue(h)); }, "0"},
      {"QV_DrawTool_AttachImage", tool, [](HTOOLOBJECT h) { QV_DrawTool_AttachImage(h, S_ImageData{1, nullptr, 1, 1}); return Nothing(); }, "-"},
      {"QV_DrawTool_DetachImage", tool, [](HTOOLOBJECT h) { QV_DrawTool_DetachImage(h); return Nothing(); }, "-"},
      {"QV_CalibTool_CreateCalibDlg", calib, [](HTOOLOBJECT h) { QV_CalibTool_CreateCalibDlg(h, nullptr, CString(L"10x")); return Nothing(); }, "-"},
      {"QV_CalibTool_IsCalibDlgExist", calib, [](HTOOLOBJECT h) { return Text(QV_CalibTool_IsCalibDlgExist(h)); }, "0"},
      {"QV_CalibTool_IsCalibOK", calib, [](HTOOLOBJECT h) { return Text(QV_CalibTool_IsCalibOK(h)); }, "0"},
      {"QV_CalibTool_GetCalibData", calib, [](HTOOLOBJECT h) { return Text(QV_CalibTool_GetCalibData(h)); }, ";0.000000;0.000000"},
      {"QV_ToolsManager_Init", manager, [noList](HTOOLOBJECT h) { QV_ToolsManager_Init(h, nullptr, 0, noList); return Nothing(); }, "-"},
      {"QV_ToolsManager_HangTools", manager, [](HTOOLOBJECT h) { QV_ToolsManager_HangTools(h); return Nothing(); }, "-"},
      {"QV_ToolsManager_ActiveTools", manager, [](HTOOLOBJECT h) { QV_ToolsManager_ActiveTools(h); return Nothing(); }, "-"},
      {"QV_ToolsManager_OnLButtonDown", manager, [](HTOOLOBJECT h) { QV_ToolsManager_OnLButtonDown(h, CPoint(1, 1)); return Nothing(); }, "-"},
      {"QV_ToolsManager_OnLButtonUp", manager, [](HTOOLOBJECT h) { QV_ToolsManager_OnLButtonUp(h, CPoint(1, 1)); return Nothing(); }, "-"},
      {"QV_ToolsManager_OnMouseMove", manager, [](HTOOLOBJECT h) { QV_ToolsManager_OnMouseMove(h, nullptr, 1, 1, 0); return Nothing(); }, "-"},
      {"QV_ToolsManager_OnDraw", manager, [](HTOOLOBJECT h) { QV_ToolsManager_OnDraw(h, nullptr); return Nothing(); }, "-"},
      {"QV_ToolsManager_OnCommand", manager, [](HTOOLOBJECT h) { QV_ToolsManager_OnCommand(h, 41000); return Nothing(); }, "-"},
      {"QV_ToolsManager_OnCommandUpdate", manager, [](HTOOLOBJECT h) { QV_ToolsManager_OnCommandUpdate(h, nullptr); return Nothing(); }, "-"},
      {"QV_ToolsManager_IsNeedImage", manager, [](HTOOLOBJECT h) { return Text(QV_ToolsManager_IsNeedImage(h, 1)); }, "null"},
      {"QV_ToolsManager_DrawObjectResult", manager, [](HTOOLOBJECT h) { QV_ToolsManager_DrawObjectResult(h, nullptr, &record); return Nothing(); }, "-"},
      {"QV_ToolsManager_MouseMoveRefresh", manager, [](HTOOLOBJECT h) { QV_ToolsManager_MouseMoveRefresh(h, nullptr, 1); return Nothing(); }, "-"},
      {"QV_ToolsManager_SetInfo", manager, [](HTOOLOBJECT h) { QV_ToolsManager_SetInfo(h, 1, 2, 3, 1.0, 1.0, CString(L"mm")); return Nothing(); }, "-"},
      {"QV_ToolsManager_SetTimes", manager, [](HTOOLOBJECT h) { QV_ToolsManager_SetTimes(h, 2.0); return Nothing(); }, "-"},
      {"QV_ToolsManager_Process", manager, [](HTOOLOBJECT h) { return Text(QV_ToolsManager_Process(h)); }, "0"},
      {"QV_ToolsManager_Reset", manager, [](HTOOLOBJECT h) { QV_ToolsManager_Reset(h); return Nothing(); }, "-"},
      {"QV_ToolsManager_UnDo", manager, [](HTOOLOBJECT h) { QV_ToolsManager_UnDo(h); return Nothing(); }, "-"},
      {"QV_ToolsManager_GetAppendValue", manager, [](HTOOLOBJECT h) { return Text(QV_ToolsManager_GetAppendValue(h)); }, "0"},
      {"QV_ResultList_Serialize", list, [](HTOOLOBJECT h) { QV_ResultList_Serialize(h, nullptr); return Nothing(); }, "-"},
      {"QV_ResultList_Add", list, [](HTOOLOBJECT h) { QV_ResultList_Add(h, &record); return Text(QV_ResultList_GetSize(h)); }, "0"},
      {"QV_ResultList_GetAt", list, [](HTOOLOBJECT h) { return Text(QV_ResultList_GetAt(h, 0)); }, "null"},
      {"QV_ResultList_RemoveAt", list, [](HTOOLOBJECT h) { return Text(QV_ResultList_RemoveAt(h, 0)); }, "0"},
      {"QV_ResultList_RemoveAll", list, [](HTOOLOBJECT h) { QV_ResultList_RemoveAll(h); return Nothing(); }, "-"},
      {"QV_ResultList_GetSize", list, [](HTOOLOBJECT h) { return Text(QV_ResultList_GetSize(h)); }, "0"},
      {"QV_ResultList_FindMaxID", list, [](HTOOLOBJECT h) { return Text(QV_ResultList_FindMaxID(h)); }, "0"},
      {"QV_ResultList_FindResult", list, [](HTOOLOBJECT h) { return Text(QV_ResultList_FindResult(h, 1)); }, "null"},
      {"QV_ResultList_SetSelected", list, [](HTOOLOBJECT h) { return Text(QV_ResultList_SetSelected(h, 1, TRUE)); }, "0"},
      {"QV_ResultList_SetResultChanged", list, [](HTOOLOBJECT h) { QV_ResultList_SetResultChanged(h, 1); return Text(QV_ResultList_IsListChanged(h)); }, "0"},
      {"QV_ResultList_SetListChanged", list, [](HTOOLOBJECT h) { QV_ResultList_SetListChanged(h, TRUE); return Text(QV_ResultList_IsListChanged(h)); }, "0"},
      {"QV_ResultList_IsListChanged", list, [](HTOOLOBJECT h) { return Text(QV_ResultList_IsListChanged(h)); }, "0"},
      {"QV_ResultList_AddEventHandleFun", list, [](HTOOLOBJECT h) { QV_ResultList_AddEventHandleFun(h, nullptr, nullptr); return Nothing(); }, "-"},
      {"QV_ResultList_ClearInvalidImage", list, [](HTOOLOBJECT h) { QV_ResultList_ClearInvalidImage(h); return Nothing(); }, "-"},
  };
}

// Every export with a null object of every kind gives its neutral result.
TEST(HostHandleTest, NullObjectOfEveryKindGivesTheNeutralResult) {
  // Eight kinds, from -1 to 6, times 64 rows make 512 calls. Accepted kinds are included, since a
  // null object must give the neutral result there too.
  for (int kind = -1; kind <= 6; ++kind) {
    for (const ExportCall& e : ObjectExports())
      EXPECT_EQ(e.call(HTOOLOBJECT{nullptr, kind}), e.neutral) << e.name << " kind " << kind;
  }
}

// A real result list presented under every other kind reaches nothing in the families that
// do not accept that kind; the list itself is untouched.
TEST(HostHandleTest, ListUnderAWrongKindIsRejectedByEveryFamily) {
  const HTOOLOBJECT list = QV_ToolDll_CreateResultList();
  CObjectResult record;
  // One record makes the list differ from the neutral answers: a size of 1 can't be mistaken for
  // the 0 of a refused call.
  QV_ResultList_Add(list, &record);
  // Clears whatever mark the Add above may have left, so a changed flag found at the end can only
  // come from the calls in the loop.
  QV_ResultList_SetListChanged(list, FALSE);
  // Each family gets the list under every kind it does not accept (under an accepted kind
  // the library takes the object for what the kind says).
  for (int kind = -1; kind <= 6; ++kind) {
    for (const ExportCall& e : ObjectExports()) {
      // The number of skipped rows depends on the kind. Under kToolKindCalibTool the 28 draw tool
      // rows and the 4 calibration rows drop out and 32 remain; under kToolKindResultList 14 drop
      // out and 50 remain.
      if (std::find(e.acceptedKinds.begin(), e.acceptedKinds.end(), kind) != e.acceptedKinds.end())
        continue;
      EXPECT_EQ(e.call(HTOOLOBJECT{list.pObject, kind}), e.neutral) << e.name << " kind " << kind;
    }
  }
  // Read through the proper handle. Size 1 shows that none of the refused Add, RemoveAt and
  // RemoveAll calls reached the list, and the flag below shows the same for the two change
  // setters.
  EXPECT_EQ(QV_ResultList_GetSize(list), 1);
  EXPECT_FALSE(QV_ResultList_IsListChanged(list));
  QV_ToolDll_DeleteObject(list);
}

// The counterpart to the refusals: the same family must give real answers under the right kind, or
// a library that refused everything would pass the tests above.
TEST(HostHandleTest, ListUnderItsOwnKindIsServed) {
  const HTOOLOBJECT list = QV_ToolDll_CreateResultList();
  CObjectResult record;
  QV_ResultList_Add(list, &record);
  EXPECT_EQ(QV_ResultList_GetSize(list), 1);
  // The single record answers to id 1. SetSelected below takes that id, while GetAt and RemoveAt
  // take the position, which is 0.
  EXPECT_EQ(QV_ResultList_FindMaxID(list), 1);
  EXPECT_NE(QV_ResultList_GetAt(list, 0), nullptr);
  EXPECT_TRUE(QV_ResultList_SetSelected(list, 1, TRUE));
  // Comes last because it takes out the record the earlier checks need.
  EXPECT_TRUE(QV_ResultList_RemoveAt(list, 0));
  QV_ToolDll_DeleteObject(list);
}

// A new manager has no tools to report, so it returns an array of size 0. That is a different
// answer from the null given for a refused handle, and the test needs both to tell the two apart.
TEST(HostHandleTest, ManagerUnderItsOwnKindIsServed) {
  const HTOOLOBJECT manager = QV_ToolDll_CreateToolsManagerImage();
  ASSERT_NE(manager.pObject, nullptr);
  for (int event = 0; event <= 3; ++event) {
    CToolHandleArray* tools = QV_ToolsManager_IsNeedImage(manager, event);
    ASSERT_NE(tools, nullptr) << event;
    EXPECT_EQ(tools->GetSize(), 0) << event;
  }
  // The same live object under the list kind gives null, so the answer depends on the kind as well
  // as the pointer.
  EXPECT_EQ(QV_ToolsManager_IsNeedImage(HTOOLOBJECT{manager.pObject, kToolKindResultList}, 0),
            nullptr);
  QV_ToolDll_DeleteObject(manager);
}

TEST(HostHandleTest, FactoriesGiveTheirKinds) {
  const HTOOLOBJECT drawTool = QV_ToolDll_CreateDrawTool();
  // The plain draw tool handle has a null object but still carries its kind. Calls through it
  // therefore give neutral results, and deleting it has to be harmless.
  EXPECT_EQ(drawTool.pObject, nullptr);
  EXPECT_EQ(drawTool.nKind, kToolKindDrawTool);
  EXPECT_FALSE(QV_DrawTool_Process(drawTool));
  QV_ToolDll_DeleteObject(drawTool);

  // Both managers exist before the first pass, because the braced list is built whole; each pass
  // deletes its own.
  for (HTOOLOBJECT manager : {QV_ToolDll_CreateToolsManagerImage(), QV_ToolDll_CreateToolsManagerVideo()}) {
    EXPECT_EQ(manager.nKind, kToolKindToolsManager);
    // Whatever the build holds, a manager handle is answered by the manager family only.
    EXPECT_EQ(QV_ResultList_GetSize(manager), 0);
    EXPECT_EQ(QV_DrawTool_GetType(manager), 0);
    // This call goes to the right family, yet a manager that has just been made is expected to
    // report FALSE.
    EXPECT_FALSE(QV_ToolsManager_Process(manager));
    QV_ToolDll_DeleteObject(manager);
  }
  const HTOOLOBJECT calib = QV_ToolDll_CreateCalibTool();
  EXPECT_EQ(calib.nKind, kToolKindCalibTool);
  // A new calibration tool has no finished calibration, so FALSE is its real answer as well as the
  // neutral one.
  EXPECT_FALSE(QV_CalibTool_IsCalibOK(calib));
  QV_ToolDll_DeleteObject(calib);

  const HTOOLOBJECT first = QV_ToolDll_CreateResultList();
  const HTOOLOBJECT second = QV_ToolDll_CreateResultList();
  // Both lists are alive during this comparison. Had the first been deleted earlier, the second
  // could have received the same address.
  EXPECT_NE(first.pObject, second.pObject);
  QV_ToolDll_DeleteObject(first);
  QV_ToolDll_DeleteObject(second);
}

// Runs from a wrong kind to a repeated deletion to a foreign pointer. The order matters: the list
// has to survive the first group, so that the proper deletion and its repeat act on a handle that
// was valid until then.
TEST(HostHandleTest, DeleteTakesOnlyLiveFactoryObjectsOnce) {
  const HTOOLOBJECT list = QV_ToolDll_CreateResultList();
  CObjectResult record;
  QV_ResultList_Add(list, &record);
  // Under a kind it was not made as, the list is not deleted.
  for (int kind : {0, 1, 2, 3, 4, 6}) QV_ToolDll_DeleteObject(HTOOLOBJECT{list.pObject, kind});
  // A deleted or unknown list would give 0, so the record added above is what makes this a proof
  // that the list is still there.
  EXPECT_EQ(QV_ResultList_GetSize(list), 1);
  QV_ToolDll_DeleteObject(list);
  // A second deletion of the same handle is ignored.
  QV_ToolDll_DeleteObject(list);
  // A handle the library never made is ignored.
  int notAnObject = 0;
  // The address is real but belongs to a local int. It is tried under two kinds, and the value
  // checked afterwards shows that neither deletion wrote to it.
  QV_ToolDll_DeleteObject(HTOOLOBJECT{&notAnObject, kToolKindDrawTool});
  QV_ToolDll_DeleteObject(HTOOLOBJECT{&notAnObject, kToolKindResultList});
  EXPECT_EQ(notAnObject, 0);
}

}  // namespace
