// Feedwright_EN.dll as the application uses it, on a simulated camera served by its device host:
// the source chosen in dialog 158, each back end's video started in a view through the
// QV_Video_ wrappers, the scene on the screen and in GetImage's buffer, and the handle refused
// once its back end has been released by the "Video Manager" dialog.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/DibCanvas.h>
#include <testsupport/HostFixture.h>
#include <testsupport/SceneCheck.h>

#include <vector>

#include "platform/devicehost/client/CameraFamilies.h"
#include "sim/zentra3/frames/scene.h"
#include "video/manager/Feedwright.h"
#include "video/manager/resources/resource.h"
#include "video/manager/tests/VideoConfigTable.h"

namespace {

using testsupport::DialogDriver;
using testsupport::DialogHands;

// The camera this program plugs; other programs use other instances.
constexpr std::uint32_t kCamera = 49;
// Graphlet's device chooser, and the system's property frame of the capture format as Wine
// captions it, both shown by a DirectShow video's first start.
constexpr int kDeviceChooser = 2000;
constexpr wchar_t kFormatFrameCaption[] = L"Properties for %s";
// The camera's own format, shown at 1:1 in a view of that client size.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct BackEndCase {
  const char* name;
  const wchar_t* entry;  // in dialog 158
  bool asksForDevice;    // the first start shows the chooser and the format frame
  bool probesDriver;     // making the video shows the camera driver's source and format pages
};

class FeedwrightHostTest : public ::testing::TestWithParam<BackEndCase> {
protected:
  static void SetUpTestSuite() {
    ::CoInitialize(nullptr);
    g_host = new testsupport::RunningHost(testsupport::HostOptions{kCamera});
  }
  static void TearDownTestSuite() {
    delete g_host;
    g_host = nullptr;
    ::CoUninitialize();
  }

  void SetUp() override {
    ASSERT_TRUE(g_host->Started());
    RECT rect = {0, 0, kWidth, kHeight};
    ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ASSERT_TRUE(view_.CreateEx(0, AfxRegisterWndClass(0), L"Feedwright host view",
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20, rect.right - rect.left,
                               rect.bottom - rect.top, nullptr, nullptr));
    table_.SetRows({L"Graphlet_EN 1.4.0.1", L"Framelet_EN 1.3.0.1"});
    QV_VideoManager_InitVideoManager();
  }
  void TearDown() override {
    QV_VideoManager_ReleaseVideoManager();
    view_.DestroyWindow();
  }

  // The view's client area as it stands on the display.
  testsupport::SceneCheck SceneOnScreen() {
    POINT origin = {0, 0};
    ::ClientToScreen(view_.GetSafeHwnd(), &origin);
    testsupport::DibCanvas picture(kWidth, kHeight, RGB(0, 0, 0));
    const HDC screen = ::GetDC(nullptr);
    ::BitBlt(picture.Hdc(), 0, 0, kWidth, kHeight, screen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    return testsupport::ReadScene(reinterpret_cast<const BYTE*>(picture.Bits()), kWidth, kHeight,
                                  static_cast<size_t>(kWidth) * 4, false, 4);
  }

  static inline testsupport::RunningHost* g_host = nullptr;
  VideoConfigTable table_;
  CWnd view_;
};

TEST_P(FeedwrightHostTest, TheChosenBackEndsVideoShowsTheSceneAndGetImageGivesIt) {
  const BackEndCase& c = GetParam();
  ASSERT_EQ(2, QV_VideoManager_GetUsableVideoNum());
  CVideoInterface* pVideo = nullptr;
  {
    DialogDriver driver(20000);
    driver.OnTemplate(IDD_VIDEO_SELECT, [&](DialogHands& hands) {
      const std::vector<CString> offered = hands.ComboTexts(IDC_VIDEO_LIST);
      ASSERT_EQ((std::vector<CString>{L"DShowDisplay", L"VFWVideo"}), offered);
      hands.PickComboEntry(IDC_VIDEO_LIST, offered[0] == c.entry ? 0 : 1);
      hands.Click(IDOK);
    });
    if (c.probesDriver) {
      // The capture driver's source and format dialogs are the camera filter's pages, each in
      // a property frame captioned with the camera's name.
      const std::wstring frame =
          std::wstring(L"Properties for ") + devicehost::FamilyInfo(devicehost::CameraFamily::Zentra3).friendlyName;
      for (int page = 0; page < 2; ++page) driver.OnCaption(frame.c_str(), [](DialogHands& hands) { hands.Click(IDOK); });
    }
    pVideo = QV_VideoManager_GetVideo();
  }
  ASSERT_NE(nullptr, pVideo);
  EXPECT_TRUE(QV_Video_IsInit(pVideo));
  QV_Video_SetCapture(pVideo, TRUE);  // as the video document does
  EXPECT_EQ(2, QV_VideoManager_GetUsableVideoNum());
  {
    DialogDriver driver(20000);
    if (c.asksForDevice) {
      driver.OnTemplate(kDeviceChooser, [](DialogHands& hands) { hands.Click(IDOK); });
      driver.OnCaption(kFormatFrameCaption, [](DialogHands& hands) { hands.Click(IDOK); });
    }
    ASSERT_TRUE(QV_Video_Start(pVideo, &view_, 0));
  }
  EXPECT_TRUE(QV_Video_IsStart(pVideo));
  ASSERT_EQ(kWidth, QV_Video_GetWidth(pVideo));
  ASSERT_EQ(kHeight, QV_Video_GetHeight(pVideo));
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);

  // The camera's first start loads its tables, which takes seconds; then the view shows it.
  testsupport::SceneCheck shown;
  for (const ULONGLONG end = ::GetTickCount64() + 20000; shown.tickSpacing == 0 && ::GetTickCount64() < end;) {
    testsupport::PumpMessages(200);
    shown = SceneOnScreen();
  }
  EXPECT_NEAR(shown.tickSpacing, scene.TickSpacing(), 0.5) << "the view shows the scene";
  EXPECT_GT(shown.redOverBlue, 0);
  const std::wstring picture = L"feedwright_view_" + std::wstring(CString(c.name).GetString());
  EXPECT_FALSE(testsupport::SaveWindowPicture(view_.GetSafeHwnd(), picture.c_str()).empty());

  std::vector<BYTE> buffer(VideoFrameBuffer::Size(kWidth, kHeight), 0xEE);
  ASSERT_TRUE(QV_Video_GetImage(pVideo, buffer.data()));
  const testsupport::SceneCheck delivered =
      testsupport::ReadScene(buffer.data(), kWidth, kHeight, VideoFrameBuffer::Stride(kWidth), true);
  EXPECT_NEAR(delivered.tickSpacing, scene.TickSpacing(), 0.5) << "GetImage gives the scene, bottom row first";
  EXPECT_GT(delivered.redOverBlue, 0);

  // While the document holds the started video, the "Video Manager" dialog is refused.
  {
    CPersonRecorder person;
    person.QueueDialogResult(IDOK);
    QV_VideoManager_VideoManagerConfig();
    EXPECT_TRUE(person.GetDialogs().empty());
  }
  // Its document closed, the dialog's OK releases the back ends and deletes the video: the
  // handle the host may still hold gets the neutral result.
  EXPECT_TRUE(QV_Video_Stop(pVideo));
  QV_Video_SetCapture(pVideo, FALSE);
  {
    DialogDriver driver;
    driver.OnTemplate(IDD_VIDEO_MANAGER, [](DialogHands& hands) { hands.Click(IDOK); });
    QV_VideoManager_VideoManagerConfig();
  }
  EXPECT_FALSE(QV_Video_IsInit(pVideo));
  EXPECT_EQ(CString(), QV_Video_GetDeviceName(pVideo));
  EXPECT_FALSE(QV_Video_Start(pVideo, &view_, 0));
  EXPECT_EQ(2, QV_VideoManager_GetUsableVideoNum()) << "both back ends made again, no video listed";
}

INSTANTIATE_TEST_SUITE_P(BackEnds, FeedwrightHostTest,
                         ::testing::Values(BackEndCase{"Graphlet", L"DShowDisplay", true, false},
                                           BackEndCase{"Framelet", L"VFWVideo", false, true}),
                         [](const ::testing::TestParamInfo<BackEndCase>& info) { return std::string(info.param.name); });

}  // namespace
