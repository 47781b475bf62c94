// The library's mouse hook: a click on the live picture reaches the view once, in the view's
// coordinates, and the picture takes the view's cursor.
#include "video/vfw/tests/FrameletFixture.h"

#include "testsupport/DialogDriver.h"

namespace {

void SendClickAt(POINT screen) {
  const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
  const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = screen.x * 65535 / width;
    input.mi.dy = screen.y * 65535 / height;
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, inputs, sizeof(INPUT));
}

TEST_F(FrameletTest, AClickOnThePictureReachesTheViewOnce) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  const std::vector<HWND> windows = CaptureWindows();
  ASSERT_EQ(1u, windows.size());
  testsupport::PumpMessages(50);
  view_.m_mouse.clear();

  // The capture window lies at the view's origin: view and picture coordinates are the same.
  POINT at{40, 30};
  ClientToScreen(windows[0], &at);
  SendClickAt(at);
  testsupport::PumpMessages(200);
  int downs = 0;
  for (const auto& m : view_.m_mouse) {
    if (m.message != WM_LBUTTONDOWN) continue;
    ++downs;
    EXPECT_EQ(0u, m.wParam);
    EXPECT_EQ(40, static_cast<short>(LOWORD(m.lParam)));
    EXPECT_EQ(30, static_cast<short>(HIWORD(m.lParam)));
  }
  EXPECT_EQ(1, downs);
  EXPECT_EQ(GetClassLongPtrW(view_.GetSafeHwnd(), GCLP_HCURSOR), GetClassLongPtrW(windows[0], GCLP_HCURSOR));

  // A stopped video's view hears nothing from the hook.
  EXPECT_TRUE(QV_VFWVideo_Stop(video));
  view_.m_mouse.clear();
  POINT inView{40, 30};
  ClientToScreen(view_.GetSafeHwnd(), &inView);
  SendClickAt(inView);
  testsupport::PumpMessages(200);
  downs = 0;
  for (const auto& m : view_.m_mouse) downs += m.message == WM_LBUTTONDOWN;
  EXPECT_EQ(1, downs) << "only its own click";
}

}  // namespace
