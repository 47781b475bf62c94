#pragma once
// What the graph administrator's tests share: a view window to show graphs in, a chooser that
// answers as the test says and notes what it was shown, and new administrators on the view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "video/dshow/AdminDShow.h"
#include "video/dshow/DeviceChooser.h"
#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/TestDevices.h"
#include "video/dshow/tests/support/TestRegistration.h"

namespace dshowtest {

class AdminTest : public ::testing::Test {
 protected:
  // Client size of the view.
  static constexpr int kViewWidth = 400;
  static constexpr int kViewHeight = 300;

  void SetUp() override;
  void TearDown() override;

  // A new administrator on the view, its device names read.
  std::unique_ptr<CAdminDShow> NewAdmin();
  static std::vector<std::wstring> Names(const CAdminDShow& admin);

  // The chooser's next answer (a position, or -1 for cancel); without one it cancels.
  static void QueueChoice(int nPosition);
  // The names each chooser was shown, in order.
  static const std::vector<std::vector<std::wstring>>& ChooserCalls();

  CWnd m_view;

 private:
  static int Chooser(const CArray<CString>& names);
  PFN_DEVICE_CHOOSER m_pfnPrevious = nullptr;
};

}  // namespace dshowtest
