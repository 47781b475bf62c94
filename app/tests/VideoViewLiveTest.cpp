// The video view over the simulated camera of a device host, as a person opens it: the source
// chosen in the video manager's dialog, started in the view of a video document in the main
// frame, the stage micrometer on the screen inside the view, the cross-hair ruler drawn over the
// live picture through the overlay window, and the composed picture holding the scene. A picture
// of the main frame is kept for a person to look at.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/DibCanvas.h>
#include <testsupport/HostFixture.h>
#include <testsupport/SceneCheck.h>

#include <vector>

#include "LensmateFixture.h"
#include "MainFrameResource.h"
#include "app/mainframe/MainFrame.h"
#include "documents/ImageChildFrame.h"
#include "documents/ImageDoc.h"
#include "documents/ImageView.h"
#include "documents/VideoApp.h"
#include "documents/VideoChildFrame.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "sim/zentra3/frames/scene.h"
#include "video/manager/Feedwright.h"
#include "video/manager/resources/resource.h"

namespace videoviewlive {

using testsupport::DialogDriver;
using testsupport::DialogHands;

// The camera this program plugs; other programs use other instances.
constexpr std::uint32_t kCamera = 61;
// Graphlet's device chooser, and the system's property frame of the capture format as Wine
// captions it, both shown by a DirectShow video's first start.
constexpr int kDeviceChooser = 2000;
constexpr wchar_t kFormatFrameCaption[] = L"Properties for %s";
// The camera's own format.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr COLORREF kRulerColour = RGB(255, 0, 125);

class CLiveTestApp : public CVideoApp {
public:
  CLiveTestApp() : CVideoApp(L"VideoViewLiveTest") {}
};

// The top left of a client area as it stands on the display.
void CopyClientFromScreen(CWnd* pWnd, testsupport::DibCanvas& picture) {
  POINT origin = {0, 0};
  ::ClientToScreen(pWnd->GetSafeHwnd(), &origin);
  const HDC screen = ::GetDC(nullptr);
  ::BitBlt(picture.Hdc(), 0, 0, picture.Width(), picture.Height(), screen, origin.x, origin.y, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
}

testsupport::SceneCheck SceneOf(testsupport::DibCanvas& picture) {
  return testsupport::ReadScene(reinterpret_cast<const BYTE*>(picture.Bits()), picture.Width(), picture.Height(),
                                static_cast<size_t>(picture.Width()) * 4, false, 4);
}

// Rows of the picture whose pixel in column x has the colour.
int RowsWithColourAt(const testsupport::DibCanvas& picture, int x, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < picture.Height(); ++y) n += picture.At(x, y) == colour ? 1 : 0;
  return n;
}

class VideoViewLiveTest : public larkspire_test::LensmateDatabase {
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
    LensmateDatabase::SetUp();
    ASSERT_TRUE(g_host->Started());
    m_pVideoTemplate = new CMultiDocTemplate(IDR_VIDEOTYPE, RUNTIME_CLASS(CVideoDoc), RUNTIME_CLASS(CVideoChildFrame),
                                             RUNTIME_CLASS(CVideoView));
    m_pImageTemplate = new CMultiDocTemplate(IDR_IMAGETYPE, RUNTIME_CLASS(CImageDoc), RUNTIME_CLASS(CImageChildFrame),
                                             RUNTIME_CLASS(CImageView));
    m_app.AddDocTemplate(m_pVideoTemplate);
    m_app.AddDocTemplate(m_pImageTemplate);
    m_pFrame = new CMainFrame;
    m_pFrame->SetDocumentTemplates(m_pVideoTemplate, m_pImageTemplate);
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
    m_app.m_pMainWnd = m_pFrame;
    m_hFrame = m_pFrame->GetSafeHwnd();
    m_pFrame->MoveWindow(10, 10, 1000, 720);
    m_pFrame->ShowWindow(SW_SHOW);
    testsupport::PumpMessages(100);
    QV_VideoManager_InitVideoManager();
  }

  void TearDown() override {
    if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    testsupport::PumpMessages(100);
    m_app.m_pMainWnd = nullptr;
    QV_VideoManager_ReleaseVideoManager();
    LensmateDatabase::TearDown();
  }

  static inline testsupport::RunningHost* g_host = nullptr;
  CLiveTestApp m_app;
  CMultiDocTemplate* m_pVideoTemplate = nullptr;
  CMultiDocTemplate* m_pImageTemplate = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
};

TEST_F(VideoViewLiveTest, TheCamerasPictureShowsInTheViewWithTheRulerOverIt) {
  {
    DialogDriver driver(20000);
    driver.OnTemplate(IDD_VIDEO_SELECT, [](DialogHands& hands) {
      const std::vector<CString> offered = hands.ComboTexts(IDC_VIDEO_LIST);
      for (size_t i = 0; i < offered.size(); ++i) {
        if (offered[i] == L"DShowDisplay") hands.PickComboEntry(IDC_VIDEO_LIST, static_cast<int>(i));
      }
      hands.Click(IDOK);
    });
    m_app.m_pCurrentVideo = QV_VideoManager_GetVideo();
  }
  ASSERT_NE(nullptr, m_app.m_pCurrentVideo);
  CVideoDoc* pDoc = nullptr;
  {
    DialogDriver driver(20000);
    driver.OnTemplate(kDeviceChooser, [](DialogHands& hands) { hands.Click(IDOK); });
    driver.OnCaption(kFormatFrameCaption, [](DialogHands& hands) { hands.Click(IDOK); });
    pDoc = static_cast<CVideoDoc*>(m_pVideoTemplate->OpenDocumentFile(nullptr));
  }
  ASSERT_NE(nullptr, pDoc);
  POSITION pos = pDoc->GetFirstViewPosition();
  auto* pView = static_cast<CVideoView*>(pDoc->GetNextView(pos));
  ASSERT_NE(nullptr, pView);
  CRect rcClient;
  pView->GetClientRect(&rcClient);
  EXPECT_EQ(CSize(kWidth + 3, kHeight + 3), rcClient.Size());
  EXPECT_NE(nullptr, pView->m_wndDraw.GetSafeHwnd()) << "the back end paints in mode 0";

  // The camera's first start loads its tables, which takes seconds; then the view shows it
  // through the transparent overlay.
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(0, 0, 0));
  testsupport::SceneCheck shown;
  for (const ULONGLONG end = ::GetTickCount64() + 20000; shown.tickSpacing == 0 && ::GetTickCount64() < end;) {
    testsupport::PumpMessages(200);
    CopyClientFromScreen(pView, onScreen);
    shown = SceneOf(onScreen);
  }
  EXPECT_NEAR(shown.tickSpacing, scene.TickSpacing(), 0.5) << "the view shows the scene";
  EXPECT_GT(shown.redOverBlue, 0);

  // The ruler is drawn over the live picture; the picture still shows beside it.
  m_pFrame->SendMessage(WM_COMMAND, ID_RULER, 0);
  testsupport::PumpMessages(600);
  const int nRulerX = pView->m_shapeCross.m_nX;
  CopyClientFromScreen(pView, onScreen);
  EXPECT_GT(RowsWithColourAt(onScreen, nRulerX, kRulerColour), kHeight / 2);
  EXPECT_LT(RowsWithColourAt(onScreen, nRulerX + 40, kRulerColour), kHeight / 4);
  // Beside the ruler the live picture still shows.
  EXPECT_GT(SceneOf(onScreen).redOverBlue, 0);
  EXPECT_FALSE(testsupport::SaveWindowPicture(m_hFrame, L"larkspire_video_view_ruler").empty());

  // The composed picture is the camera's frame.
  int nWidth = 0, nHeight = 0;
  std::vector<BYTE> bits;
  ASSERT_TRUE(pView->ComposePicture(nWidth, nHeight, bits));
  ASSERT_EQ(kWidth, nWidth);
  const testsupport::SceneCheck composed =
      testsupport::ReadScene(bits.data(), nWidth, nHeight, VideoFrameBuffer::Stride(nWidth), true);
  EXPECT_NEAR(composed.tickSpacing, scene.TickSpacing(), 0.5);
  EXPECT_GT(composed.redOverBlue, 0);
}

}  // namespace videoviewlive
