/*
 * Drives the calibration tool as a host does, through the exported functions and a real view
 * window. A test opens the calibration window, measures by clicks in the view, queues a script for
 * the distance dialog and then calls ProcessFromView. The script must be queued first, because
 * Process does not return until the dialog is answered. Results are read from the calibration
 * window, which is looked up afresh on each use since it may have been closed or reopened.
 */
#include "CalibHost.h"

#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"
#include "api/ToolsManagerApi.h"

namespace calibtest {

void CalibHostTest::SetUp() {
  person_ = std::make_unique<CPersonRecorder>();
  driver_ = std::make_unique<testsupport::DialogDriver>();
  manager_ = QV_ToolDll_CreateToolsManagerImage();
  list_ = QV_ToolDll_CreateResultList();
  view_ = std::make_unique<HostView>(manager_, list_, L"CalibHostView", 0, 0);
  QV_ToolsManager_SetInfo(manager_, kRed, kGreen, 10, 2.0, 2.0, CString(L"um"));
  tool_ = QV_ToolDll_CreateCalibTool();
  QV_DrawTool_Init(tool_, view_->Wnd(), 0, 0, list_, 0);
  // The host shows micrometres at 2 per pixel: the calibration still measures in pixels.
  QV_DrawTool_SetInfo(tool_, kRed, kGreen, 10, 2.0, 2.0, CString(L"um"));
  view_->SetCalibTool(tool_);
}

void CalibHostTest::TearDown() {
  // The view lets go of the tool before it is deleted. A test that deletes the tool itself leaves
  // tool_ empty, which skips the deletion here.
  view_->SetCalibTool(HTOOLOBJECT{});
  if (tool_.pObject != nullptr) QV_ToolDll_DeleteObject(tool_);
  // The view was built on the manager and the list, so it goes before them.
  view_.reset();
  QV_ToolDll_DeleteObject(manager_);
  QV_ToolDll_DeleteObject(list_);
  driver_.reset();
  person_.reset();
}

void CalibHostTest::OpenCalibration(const wchar_t* label) {
  QV_CalibTool_CreateCalibDlg(tool_, view_->Wnd(), CString(label));
  QV_DrawTool_SetTypeFlag(tool_, 0);
  if (HWND window = CalibWindow()) {
    SetWindowPos(window, nullptr, 900, 560, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HostView::Pump(30);
}

// Looks for a visible dialog of this thread with the calibration template. The callback cannot
// capture, so the result travels through the LPARAM, and returning FALSE ends the search at the
// first match.
HWND CalibHostTest::CalibWindow() const {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM lp) -> BOOL {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CDialog)) &&
            static_cast<CDialog*>(wnd)->GetTemplateId() == kCalibTemplate && IsWindowVisible(hwnd)) {
          reinterpret_cast<Search*>(lp)->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CalibHostTest::ClickInWindow(int nID) const {
  HWND window = CalibWindow();
  ASSERT_NE(nullptr, window);
  testsupport::DialogHands(window).Click(nID);
}

void CalibHostTest::Measure(const Measurement& m) {
  view_->Click(m.p1);
  view_->Click(m.p2);
  view_->Click(m.p3);
}

BOOL CalibHostTest::ProcessFromView() {
  SetForegroundWindow(view_->Hwnd());
  HostView::Pump(20);
  return QV_DrawTool_Process(tool_);
}

std::vector<std::pair<CString, CString>> CalibHostTest::Rows() const {
  std::vector<std::pair<CString, CString>> rows;
  HWND window = CalibWindow();
  if (window == nullptr) return rows;
  testsupport::DialogHands hands(window);
  for (int i = 0; i < hands.RowCount(kList); ++i) {
    CString number;
    number.Format(L"%d", i + 1);
    // Column 0 must number the rows from 1 without gaps, also after a deletion.
    EXPECT_EQ(number, hands.RowText(kList, i, 0)) << "row " << i;
    rows.emplace_back(hands.RowText(kList, i, 1), hands.RowText(kList, i, 2));
  }
  return rows;
}

CString CalibHostTest::WindowText(int nID) const {
  HWND window = CalibWindow();
  return window ? testsupport::DialogHands(window).Text(nID) : CString();
}

// Only the pointer is captured, so the text must live until the dialog has been answered, as
// string literals do.
testsupport::DialogDriver::Script TypeDistance(const wchar_t* text) {
  return [text](testsupport::DialogHands& hands) {
    hands.Type(kDistance, text);
    hands.Click(IDOK);
  };
}

testsupport::DialogDriver::Script TypeDistances(const wchar_t* first, const wchar_t* second) {
  return [first, second](testsupport::DialogHands& hands) {
    hands.Type(kDistance1, first);
    hands.Type(kDistance2, second);
    hands.Click(IDOK);
  };
}

}  // namespace calibtest
