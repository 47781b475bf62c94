// The graph administrator tests' view and chooser.
#include "video/dshow/tests/AdminTest.h"

#include <deque>

#include "video/dshow/VideoDevices.h"

namespace dshowtest {

namespace {

// Gives the tests a real window as the view and a scripted device chooser. SetUp installs Chooser,
// which records the names it is shown and answers with the oldest queued choice, or with -1, a
// cancel, when none is left. The queue, the record, the device list and the remembered position
// outlive a test, so SetUp resets all four; TearDown puts the previous chooser back.
std::deque<int> g_choices;
std::vector<std::vector<std::wstring>> g_chooserCalls;

}  // namespace

void AdminTest::SetUp() {
  DestroyDeviceList();
  SetChooserPosition(-1);
  g_choices.clear();
  g_chooserCalls.clear();
  m_pfnPrevious = SetDeviceChooser(&AdminTest::Chooser);
  // The rectangle starts as the wanted client area; AdjustWindowRectEx adds the frame and caption,
  // so the view's inside measures kViewWidth x kViewHeight.
  RECT rect = {0, 0, kViewWidth, kViewHeight};
  ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
  ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), L"Graphlet view", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                              20, 20, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr));
}

void AdminTest::TearDown() {
  m_view.DestroyWindow();
  SetDeviceChooser(m_pfnPrevious);
  SetChooserPosition(-1);
  DestroyDeviceList();
}

std::unique_ptr<CAdminDShow> AdminTest::NewAdmin() {
  auto admin = std::make_unique<CAdminDShow>();
  admin->SetView(&m_view);
  admin->RefreshDeviceNames();
  return admin;
}

std::vector<std::wstring> AdminTest::Names(const CAdminDShow& admin) {
  std::vector<std::wstring> names;
  for (INT_PTR i = 0; i < admin.GetDeviceNames().GetSize(); ++i) names.emplace_back(admin.GetDeviceNames()[i]);
  return names;
}

void AdminTest::QueueChoice(int nPosition) { g_choices.push_back(nPosition); }

const std::vector<std::vector<std::wstring>>& AdminTest::ChooserCalls() { return g_chooserCalls; }

int AdminTest::Chooser(const CArray<CString>& names) {
  std::vector<std::wstring> shown;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) shown.emplace_back(names[i]);
  g_chooserCalls.push_back(shown);
  if (g_choices.empty()) return -1;
  const int nChoice = g_choices.front();
  g_choices.pop_front();
  return nChoice;
}

}  // namespace dshowtest
