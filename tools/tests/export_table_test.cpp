// Both builds export every function of the library's interface under its plain name, and
// nothing else.
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeExports.h"
#include "testsupport/ProgramFolder.h"

namespace {

using testsupport::BesideThisProgram;

// The 106 names of the interface, by family, as a host calls them.
const std::vector<std::string>& InterfaceNames() {
  // The lambda runs once, on the first call, and later calls return the same vector. The expected
  // set further down relies on that: its begin() and end() come from two separate calls and must
  // belong to one container.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    // Joins one family prefix to each operation: "QV_CalibTool_" with "IsCalibOK" becomes
    // "QV_CalibTool_IsCalibOK".
    auto add = [&](const std::string& prefix, std::initializer_list<const char*> operations) {
      for (const char* op : operations) all.push_back(prefix + op);
    };
    add("QV_ToolDll_", {"GetModuleNames", "CreateToolsManagerImage", "CreateToolsManagerVideo",
                        "CreateDrawTool", "CreateCalibTool", "CreateResultList", "DeleteObject",
                        "GetImageBeginCommandID", "GetImageEndCommandID",
                        "GetVideoBeginCommandID", "GetVideoEndCommandID", "GetToolsMenu",
                        "GetToolsToolBar", "DescribeMenu"});
    // The draw tool family is added in three calls under one prefix, 28 + 11 + 17 = 56 names.
    add("QV_DrawTool_", {"OnLButtonDown", "OnLButtonUp", "OnMouseMove", "MouseMoveRefresh",
                         "OnDraw", "Process", "UnDo", "Reset", "DrawObjectResult",
                         "GetObjectResult", "DescribeResult", "IsNeedProcess", "IsNeedImage",
                         "Init", "SetTypeFlag", "GetType", "SetInfo", "SetTimes", "SrcToDestDis",
                         "SrcToDestPo", "DestToSrcDis", "DestToSrcPo", "ChangeResultList",
                         "OnCommand", "OnCommandUpdate", "GetAppendValue", "AttachImage",
                         "DetachImage"});
    add("QV_DrawTool_", {"IsLineInRect", "IsLineTooShort", "IsPointInALine", "FloatToString",
                         "FindCircle1", "FindCircle2", "FindPlumbPoint", "FindLineLentch",
                         "ReviseLineInRect", "ReviseRect", "ReviseCircle"});
    add("QV_DrawTool_", {"Circle1", "Circle2", "Circle3", "Line", "PlumbLine", "Point",
                         "Ellipse", "Rect", "AHLine", "Scale", "OppLine", "OppRect",
                         "OppEllipse", "OppCircle1", "OppCircle2", "OppPlumbLine", "OppPoint"});
    add("QV_ToolsManager_", {"Init", "HangTools", "ActiveTools", "OnLButtonDown", "OnLButtonUp",
                             "OnMouseMove", "OnDraw", "OnCommand", "OnCommandUpdate",
                             "IsNeedImage", "DrawObjectResult", "MouseMoveRefresh", "SetInfo",
                             "SetTimes", "Process", "Reset", "UnDo", "GetAppendValue"});
    add("QV_ResultList_", {"Serialize", "Add", "GetAt", "RemoveAt", "RemoveAll", "GetSize",
                           "FindMaxID", "FindResult", "SetSelected", "SetResultChanged",
                           "SetListChanged", "IsListChanged", "AddEventHandleFun",
                           "ClearInvalidImage"});
    add("QV_CalibTool_", {"CreateCalibDlg", "IsCalibDlgExist", "IsCalibOK", "GetCalibData"});
    return all;
  }();
  return names;
}

// The parameter is the file name of one build's DLL. The fixture holds no state, so each test
// opens its build on its own.
class ExportTableTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ExportTableTest, ExportsExactlyTheInterfaceUnderPlainNames) {
  // By family: 14 + 56 + 18 + 14 + 4 = 106. Changing the interface means changing both the list
  // and this number.
  ASSERT_EQ(InterfaceNames().size(), 106u);
  const std::vector<std::string> exported =
      measurix_test::ReadExportNames(BesideThisProgram(GetParam()));
  // Sets make each lookup independent of the order in the export table. The two loops check both
  // directions; a decorated name such as _Name@8 would fail twice, once as a missing plain name
  // and once as a foreign export.
  const std::set<std::string> exportedSet(exported.begin(), exported.end());
  for (const std::string& name : InterfaceNames())
    EXPECT_EQ(exportedSet.count(name), 1u) << "missing export " << name;
  const std::set<std::string> expected(InterfaceNames().begin(), InterfaceNames().end());
  for (const std::string& name : exported)
    EXPECT_EQ(expected.count(name), 1u) << "export outside the interface: " << name;
}

// Goes further than comparing names: the DLL has to load, with its own imports found, and each
// name has to lead to an address.
TEST_P(ExportTableTest, EveryExportResolvesWhenLoaded) {
  HMODULE module = LoadLibraryW(BesideThisProgram(GetParam()).c_str());
  // A failed load stops here, so the lookups don't run on a null module and report all 106 names.
  ASSERT_NE(module, nullptr);
  for (const std::string& name : InterfaceNames())
    EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr) << name;
  // Reached even when a lookup fails, because EXPECT_NE records the failure and goes on.
  FreeLibrary(module);
}

// Two builds times two tests give four runs. The parameters are string literals, so the stored
// pointers stay valid until the tests run.
INSTANTIATE_TEST_SUITE_P(BothBuilds, ExportTableTest,
                         ::testing::Values(L"Measurix_CH.dll", L"Measurix_EN.dll"));

}  // namespace
