#pragma once
// What the measuring tools' tests share: a picture tools manager with a result list on a
// host view, the check of a record's rows, and the library's exports loaded by name from
// either build (the Chinese build's texts are checked that way).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HostView.h"
#include "testsupport/LoadedLibrary.h"
#include "tools/tests/ToolColours.h"

namespace tooltest {

// A picture tools manager on a host view, its result list, red lines and green marks.
class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = QV_ToolDll_CreateToolsManagerImage();
    list_ = QV_ToolDll_CreateResultList();
    view_ = std::make_unique<HostView>(manager_, list_);
    SetUnits(1.0, 1.0, L"um");
  }
  void TearDown() override {
    view_.reset();
    QV_ToolDll_DeleteObject(manager_);
    QV_ToolDll_DeleteObject(list_);
  }

  void SetUnits(double dX, double dY, const wchar_t* unit) {
    QV_ToolsManager_SetInfo(manager_, kRed, kGreen, 10, dX, dY, CString(unit));
  }
  int Size() { return QV_ResultList_GetSize(list_); }
  CObjectResult* Record(int i) { return QV_ResultList_GetAt(list_, i); }

  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
  std::unique_ptr<HostView> view_;
};

struct Row {
  const wchar_t* name;
  CString value;
};

inline void ExpectRows(const CObjectResult& r, const std::vector<Row>& rows) {
  ASSERT_EQ(static_cast<INT_PTR>(rows.size()), r.m_arrDescribe.GetSize());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_STREQ(rows[i].name, r.m_arrDescribe[i].strName.GetString()) << i;
    EXPECT_STREQ(rows[i].value.GetString(), r.m_arrDescribe[i].strValue.GetString()) << i;
  }
}

// A value as the rows show it.
inline CString Three(double v) {
  CString s;
  s.Format(L"%.3f", v);
  return s;
}

// A build loaded by name, with a picture tools manager and its result list made through the
// build's own exports and set up as the tests' host sets them: red lines, green marks, line
// width 10, square pixels of one `unit`. The manager works on `host` when one is given (tools
// that open windows of their own need it), on no window otherwise. Both objects are deleted
// with it, also when an assertion ends the test early.
class LoadedToolsBuild {
 public:
  LoadedToolsBuild(const wchar_t* dll, const wchar_t* unit, CWnd* host = nullptr) : library_(dll) {
    createManager = library_.Get<decltype(QV_ToolDll_CreateToolsManagerImage)>(
        "QV_ToolDll_CreateToolsManagerImage");
    createList = library_.Get<decltype(QV_ToolDll_CreateResultList)>("QV_ToolDll_CreateResultList");
    deleteObject = library_.Get<decltype(QV_ToolDll_DeleteObject)>("QV_ToolDll_DeleteObject");
    init = library_.Get<decltype(QV_ToolsManager_Init)>("QV_ToolsManager_Init");
    setInfo = library_.Get<decltype(QV_ToolsManager_SetInfo)>("QV_ToolsManager_SetInfo");
    command = library_.Get<decltype(QV_ToolsManager_OnCommand)>("QV_ToolsManager_OnCommand");
    down = library_.Get<decltype(QV_ToolsManager_OnLButtonDown)>("QV_ToolsManager_OnLButtonDown");
    up = library_.Get<decltype(QV_ToolsManager_OnLButtonUp)>("QV_ToolsManager_OnLButtonUp");
    process = library_.Get<decltype(QV_ToolsManager_Process)>("QV_ToolsManager_Process");
    getAt = library_.Get<decltype(QV_ResultList_GetAt)>("QV_ResultList_GetAt");
    getSize = library_.Get<decltype(QV_ResultList_GetSize)>("QV_ResultList_GetSize");
    reset = library_.Get<decltype(QV_ToolsManager_Reset)>("QV_ToolsManager_Reset");
    drawObjectResult =
        library_.Get<decltype(QV_ToolsManager_DrawObjectResult)>("QV_ToolsManager_DrawObjectResult");
    if (!HasExports()) return;
    manager_ = createManager();
    list_ = createList();
    init(manager_, host, 0, list_);
    setInfo(manager_, kRed, kGreen, 10, 1.0, 1.0, CString(unit));
  }
  ~LoadedToolsBuild() {
    if (manager_.pObject != nullptr) deleteObject(manager_);
    if (list_.pObject != nullptr) deleteObject(list_);
  }
  LoadedToolsBuild(const LoadedToolsBuild&) = delete;
  LoadedToolsBuild& operator=(const LoadedToolsBuild&) = delete;

  // Every export was found and the manager and list were made.
  bool Complete() const {
    return HasExports() && manager_.pObject != nullptr && list_.pObject != nullptr;
  }

  // The host's calls on the manager and its list.
  void Command(UINT nId) const { command(manager_, nId); }
  void Down(CPoint at) const { down(manager_, at); }
  void Up(CPoint at) const { up(manager_, at); }
  // A click at one point, as the manager sees it.
  void Click(CPoint at) const {
    Down(at);
    Up(at);
  }
  BOOL Process() const { return process(manager_); }
  CObjectResult* At(int nIndex) const { return getAt(list_, nIndex); }
  int Size() const { return getSize(list_); }
  void Reset() const { reset(manager_); }
  void Draw(CDC* pDC, CObjectResult* pResult) const { drawObjectResult(manager_, pDC, pResult); }

 private:
  bool HasExports() const {
    return library_.Loaded() && createManager && createList && deleteObject && init && setInfo &&
           command && down && up && process && getAt && getSize && reset && drawObjectResult;
  }
  testsupport::LoadedLibrary library_;
  decltype(&QV_ToolDll_CreateToolsManagerImage) createManager = nullptr;
  decltype(&QV_ToolDll_CreateResultList) createList = nullptr;
  decltype(&QV_ToolDll_DeleteObject) deleteObject = nullptr;
  decltype(&QV_ToolsManager_Init) init = nullptr;
  decltype(&QV_ToolsManager_SetInfo) setInfo = nullptr;
  decltype(&QV_ToolsManager_OnCommand) command = nullptr;
  decltype(&QV_ToolsManager_OnLButtonDown) down = nullptr;
  decltype(&QV_ToolsManager_OnLButtonUp) up = nullptr;
  decltype(&QV_ToolsManager_Process) process = nullptr;
  decltype(&QV_ResultList_GetAt) getAt = nullptr;
  decltype(&QV_ResultList_GetSize) getSize = nullptr;
  decltype(&QV_ToolsManager_Reset) reset = nullptr;
  decltype(&QV_ToolsManager_DrawObjectResult) drawObjectResult = nullptr;
  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
};

}  // namespace tooltest
