// Larkspire's video documents in the real main frame over the simulated camera of a device
// host, reached as a person reaches it: the source chosen in the video manager's dialog, the
// camera and its format in the back end's, the stage micrometer on the screen inside the view,
// the cross-hair ruler over the live picture through the overlay window, stills with their
// result files by the Capture command and by the capture pipe, a line drawn across the ticks
// with the real mouse, and the composed picture saved as BMP and JPG through the file dialog;
// and a new user's first walk from the live picture to a measured still and back.
// Pictures of the main frame are kept for a person to look at.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/DibCanvas.h>
#include <testsupport/HostFixture.h>
#include <testsupport/MouseInput.h>
#include <testsupport/SceneCheck.h>

#include <objidl.h>
#include <gdiplus.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LensmateFixture.h"
#include "ProgramFrame.h"
#include "MainFrameResource.h"
#include "app/mainframe/MainFrame.h"
#include "capture/CapturePipe.h"
#include "capture/CaptureTarget.h"
#include "documents/VideoApp.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "documents/ImageDoc.h"
#include "documents/ImageView.h"
#include "documents/ResultBar.h"
#include "platform/devicehost/client/CameraFamilies.h"
#include "sim/zentra3/frames/scene.h"
#include "startup/SaveSettings.h"
#include "tools/api/ResultListApi.h"
#include "tools/record/ObjectResult.h"
#include "tools/resources/resource.h"
#include "utils/ImageConverterModule.h"
#include "video/manager/Feedwright.h"
#include "video/manager/resources/resource.h"

namespace videoviewlive {

using larkspire_test::ReadWholeFile;
using larkspire_test::TemporaryFolder;
using testsupport::DialogDriver;
using testsupport::DialogHands;

// The cameras this program plugs; other programs use other instances.
constexpr std::uint32_t kCamera = 61;
constexpr std::uint32_t kNamedCamera = 67;
constexpr std::uint32_t kSecondNamedCamera = 68;
// Graphlet's device chooser, and the system's property frame of the capture format as Wine
// captions it, both shown by a DirectShow video's first start.
constexpr int kDeviceChooser = 2000;
constexpr int kChooserList = 2000;  // its sorted drop-down list of the cameras' names
constexpr wchar_t kFormatFrameCaption[] = L"Properties for %s";
// The camera's own format.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr COLORREF kRulerColour = RGB(255, 0, 125);
// The calibration of the label in use: one pixel is 1.25 by 0.75 micrometres.
constexpr double kPixelX = 1.25;
constexpr double kPixelY = 0.75;

class CLiveTestApp : public CVideoApp {
public:
  CLiveTestApp() : CVideoApp(L"VideoViewLiveTest") {}
  // Every file is opened as a picture, as the program's own application opens them (a double
  // click in the image bar comes here).
  CDocument* OpenDocumentFile(LPCWSTR lpszFileName) override {
    return m_pImageTemplate != nullptr ? m_pImageTemplate->OpenDocumentFile(lpszFileName, TRUE) : nullptr;
  }
  CMultiDocTemplate* m_pImageTemplate = nullptr;
};

// Two cameras, each plugged under a name of its own: other programs' cameras, plugged meanwhile
// under the default name, are never the ones picked.
struct NamedCameras {
  const CString strBench = L"Bench scope";
  const CString strStage = L"Stage scope";
  testsupport::RunningHost bench{testsupport::HostOptions{.camera = kNamedCamera, .name = strBench.GetString()}};
  testsupport::RunningHost stage{testsupport::HostOptions{.camera = kSecondNamedCamera, .name = strStage.GetString()}};
  bool Started() const { return bench.Started() && stage.Started(); }
};

// How long a camera may take to start: each start uploads the sensor's gamma curves, which
// takes seconds, and more on a busy machine.
constexpr DWORD kCameraStartMs = 60000;

// Pumps messages until the condition holds or the time is up; whether it holds.
bool WaitFor(const std::function<bool()>& condition, DWORD nMilliseconds = 10000) {
  for (const ULONGLONG end = ::GetTickCount64() + nMilliseconds; !condition();) {
    if (::GetTickCount64() >= end) return condition();
    testsupport::PumpMessages(20);
  }
  return true;
}

bool FileExists(const CString& strPath) { return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES; }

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

// A picture file as any reader decodes it: top-down rows of blue-green-red, no padding; empty
// when it cannot be read.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<BYTE> pixels;
};

DecodedPicture DecodePictureFile(const CString& strPath) {
  DecodedPicture decoded;
  ULONG_PTR token = 0;
  const Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return decoded;
  {
    Gdiplus::Bitmap bitmap(strPath.GetString());
    Gdiplus::BitmapData data{};
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    if (bitmap.GetLastStatus() == Gdiplus::Ok &&
        bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &data) == Gdiplus::Ok) {
      decoded.width = whole.Width;
      decoded.height = whole.Height;
      decoded.pixels.resize(static_cast<size_t>(whole.Width) * whole.Height * 3);
      for (int y = 0; y < whole.Height; ++y) {
        std::memcpy(decoded.pixels.data() + static_cast<size_t>(y) * whole.Width * 3,
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(whole.Width) * 3);
      }
      bitmap.UnlockBits(&data);
    }
  }
  Gdiplus::GdiplusShutdown(token);
  return decoded;
}

// The composed picture (bottom-up, padded rows) in the decoded form.
DecodedPicture TopDown(int nWidth, int nHeight, const std::vector<BYTE>& bits) {
  DecodedPicture picture{nWidth, nHeight, std::vector<BYTE>(static_cast<size_t>(nWidth) * nHeight * 3)};
  const size_t stride = VideoFrameBuffer::Stride(nWidth);
  for (int y = 0; y < nHeight; ++y) {
    std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * nWidth * 3, bits.data() + stride * (nHeight - 1 - y),
                static_cast<size_t>(nWidth) * 3);
  }
  return picture;
}

// Mean absolute difference of two pictures of one size, per colour sample.
double MeanDifference(const DecodedPicture& a, const DecodedPicture& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
  return sum / static_cast<double>(a.pixels.size());
}

testsupport::SceneCheck SceneOf(const DecodedPicture& picture) {
  return testsupport::ReadScene(picture.pixels.data(), picture.width, picture.height,
                                static_cast<size_t>(picture.width) * 3, false);
}

// The left button pressed at one point of the screen, the mouse moved in steps to another and
// the button released there, all through the system's input queue.
void DragOnScreen(CPoint from, CPoint to) {
  const auto moveTo = [](CPoint pt) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ::SendInput(1, &input, sizeof(input));
    // The press must not come before the cursor is there.
    WaitFor([pt] {
      POINT now = {};
      return ::GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
    }, 1000);
    testsupport::PumpMessages(30);
  };
  const auto button = [](DWORD dwFlags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    ::SendInput(1, &input, sizeof(input));
    testsupport::PumpMessages(30);
  };
  ::SetCursorPos(from.x, from.y);
  moveTo(from);
  button(MOUSEEVENTF_LEFTDOWN);
  for (int step = 1; step <= 4; ++step) {
    moveTo(CPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4));
  }
  button(MOUSEEVENTF_LEFTUP);
}

// The device host's threads held, so that the camera delivers no new frame until the end of
// the scope.
class HeldHost {
public:
  explicit HeldHost(DWORD dwProcessId) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
      if (entry.th32OwnerProcessID != dwProcessId) continue;
      const HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
      if (thread == nullptr) continue;
      if (::SuspendThread(thread) == static_cast<DWORD>(-1)) {
        ::CloseHandle(thread);
      } else {
        m_threads.push_back(thread);
      }
    }
    ::CloseHandle(snapshot);
  }
  ~HeldHost() {
    for (HANDLE thread : m_threads) {
      ::ResumeThread(thread);
      ::CloseHandle(thread);
    }
  }
  HeldHost(const HeldHost&) = delete;
  HeldHost& operator=(const HeldHost&) = delete;
  bool Held() const { return !m_threads.empty(); }

private:
  std::vector<HANDLE> m_threads;
};

// The bytes of a result file as its format lays them out, little-endian.
class ArchiveBytes {
public:
  void Int(std::int32_t n) { Raw(&n, 4); }
  void Double(double d) { Raw(&d, 8); }
  void Point(CPoint pt) {
    Int(pt.x);
    Int(pt.y);
  }
  // A wide string: the marker FF FE FF, the length in characters (a byte below 255), then
  // the characters without a terminator.
  void String(const CString& s) {
    ASSERT_LT(s.GetLength(), 255);
    const BYTE marker[] = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(s.GetLength())};
    Raw(marker, sizeof(marker));
    Raw(s.GetString(), static_cast<size_t>(s.GetLength()) * 2);
  }
  const std::string& Bytes() const { return m_bytes; }

private:
  void Raw(const void* p, size_t n) { m_bytes.append(static_cast<const char*>(p), n); }
  std::string m_bytes;
};

class VideoViewLiveTest : public larkspire_test::LensmateDatabase {
protected:
  static void SetUpTestSuite() {
    ::CoInitialize(nullptr);
    g_host = std::make_unique<testsupport::RunningHost>(testsupport::HostOptions{kCamera});
  }
  static void TearDownTestSuite() {
    g_host.reset();
    ::CoUninitialize();
  }

  void SetUp() override {
    LensmateDatabase::SetUp();
    ASSERT_TRUE(g_host->Started());
    m_strSavedDirectory = g_strSaveDirectory;
    m_nSavedType = g_nSaveType;
    g_strSaveDirectory = m_stills.Path() + L"\\";
    g_nSaveType = 0;
    EmptyTable(L"CalibConfig");
    Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('10x', 1.25, 0.75)");
    Execute(L"UPDATE VideoDocConfig SET strScaleName = '10x', nUnit = 0");
    larkspire_test::ProgramFrame frame;
    ASSERT_TRUE(larkspire_test::MakeProgramFrame(m_app, CRect(10, 10, 1010, 730), frame));
    m_pVideoTemplate = frame.pVideoTemplate;
    m_app.m_pImageTemplate = frame.pImageTemplate;
    m_pFrame = frame.pFrame;
    m_hFrame = frame.hFrame;
    testsupport::PumpMessages(100);
    QV_VideoManager_InitVideoManager();
  }

  void TearDown() override {
    // Nothing is left to save: the close asks no question.
    if (m_pDoc != nullptr) m_pDoc->m_bResultsChanged = FALSE;
    if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    testsupport::PumpMessages(100);
    m_app.m_pMainWnd = nullptr;
    QV_VideoManager_ReleaseVideoManager();
    g_strSaveDirectory = m_strSavedDirectory;
    g_nSaveType = m_nSavedType;
    LensmateDatabase::TearDown();
  }

  // How a person answers Open Video's dialogs: the entry picked in the video manager's dialog
  // and in the back end's device chooser, each by its text (empty: OK as the dialog opens);
  // what each offered is noted.
  struct OpenAnswers {
    CString strSource = L"DShowDisplay";
    CString strCamera;
    std::vector<CString> sourcesOffered;
    std::vector<CString> camerasOffered;
  };

  static void PickByText(DialogHands& hands, int nList, const CString& strText, std::vector<CString>& offered) {
    offered = hands.ComboTexts(nList);
    for (size_t i = 0; i < offered.size() && !strText.IsEmpty(); ++i) {
      if (offered[i] == strText) hands.PickComboEntry(nList, static_cast<int>(i));
    }
    hands.Click(IDOK);
  }

  // Open Video as a person gives it: the camera's source picked in the video manager's dialog,
  // then the video document, whose view starts the video (the back end asks for the camera
  // and its format on the first start). The view once it shows the scene.
  CVideoView* OpenLiveVideo() {
    OpenAnswers answers;
    return OpenLiveVideo(answers);
  }
  CVideoView* OpenLiveVideo(OpenAnswers& answers) {
    {
      DialogDriver driver(kCameraStartMs);
      driver.OnTemplate(IDD_VIDEO_SELECT, [&](DialogHands& hands) {
        PickByText(hands, IDC_VIDEO_LIST, answers.strSource, answers.sourcesOffered);
      });
      m_app.m_pCurrentVideo = QV_VideoManager_GetVideo();
    }
    if (m_app.m_pCurrentVideo == nullptr) return nullptr;
    {
      DialogDriver driver(kCameraStartMs);
      driver.OnTemplate(kDeviceChooser, [&](DialogHands& hands) {
        PickByText(hands, kChooserList, answers.strCamera, answers.camerasOffered);
      });
      driver.OnCaption(kFormatFrameCaption, [](DialogHands& hands) { hands.Click(IDOK); });
      m_pDoc = static_cast<CVideoDoc*>(m_pVideoTemplate->OpenDocumentFile(nullptr));
    }
    if (m_pDoc == nullptr) return nullptr;
    // A back end that could not start its graph leaves the view without a picture.
    if (!QV_Video_IsStart(m_pDoc->m_pVideo)) return nullptr;
    POSITION pos = m_pDoc->GetFirstViewPosition();
    auto* pView = static_cast<CVideoView*>(m_pDoc->GetNextView(pos));
    // The camera's first start loads its tables, which takes seconds; then the view shows it
    // through the transparent overlay.
    testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(0, 0, 0));
    WaitFor([&] {
      CopyClientFromScreen(pView, onScreen);
      return SceneOf(onScreen).tickSpacing != 0;
    }, kCameraStartMs);
    return pView;
  }

  // A command as the menu gives it: through the frame to the active view and its document.
  void Command(UINT nID) {
    m_pFrame->SendMessage(WM_COMMAND, nID, 0);
    testsupport::PumpMessages(0);
  }

  CString Saved(LPCWSTR lpszName) const { return m_stills / lpszName; }

  // What the status bar's first pane says.
  std::wstring StatusText() const { return m_pFrame->m_wndStatusBar.GetPaneText(0).GetString(); }

  static inline std::unique_ptr<testsupport::RunningHost> g_host;
  TemporaryFolder m_stills{L"livestills"};
  CString m_strSavedDirectory;
  int m_nSavedType = 0;
  CLiveTestApp m_app;
  CMultiDocTemplate* m_pVideoTemplate = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  CVideoDoc* m_pDoc = nullptr;
};

TEST_F(VideoViewLiveTest, TheCamerasPictureShowsInTheViewWithTheRulerOverIt) {
  CVideoView* pView = OpenLiveVideo();
  ASSERT_NE(nullptr, pView);
  CRect rcClient;
  pView->GetClientRect(&rcClient);
  ASSERT_EQ(CSize(kWidth + 3, kHeight + 3), rcClient.Size());
  EXPECT_NE(nullptr, pView->m_wndDraw.GetSafeHwnd()) << "the back end paints in mode 0";

  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(0, 0, 0));
  CopyClientFromScreen(pView, onScreen);
  const testsupport::SceneCheck shown = SceneOf(onScreen);
  EXPECT_NEAR(shown.tickSpacing, scene.TickSpacing(), 0.5) << "the view shows the scene";
  EXPECT_GT(shown.redOverBlue, 0);

  // The ruler is drawn over the live picture; the picture still shows beside it.
  Command(ID_RULER);
  const int nRulerX = pView->m_shapeCross.m_nX;
  EXPECT_TRUE(WaitFor([&] {
    CopyClientFromScreen(pView, onScreen);
    return RowsWithColourAt(onScreen, nRulerX, kRulerColour) > kHeight / 2;
  }));
  EXPECT_LT(RowsWithColourAt(onScreen, nRulerX + 40, kRulerColour), kHeight / 4);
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

// Open Video, Close Video, Open Video again: each source is offered once (the closed window's
// video is not handed back under its camera's name), and the new window shows the camera's live
// picture, whether the person presses OK as each dialog opens or picks the DirectShow source
// and the camera by name.
TEST_F(VideoViewLiveTest, ACameraOpenedAgainAfterCloseVideoShowsItsLivePicture) {
  OpenAnswers firstOpen;
  ASSERT_NE(nullptr, OpenLiveVideo(firstOpen));
  // Other programs' cameras may be plugged beside this one while the test runs.
  ASSERT_FALSE(firstOpen.camerasOffered.empty());
  const CString strCamera = QV_Video_GetDeviceName(m_pDoc->m_pVideo);
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  const struct {
    const char* name;
    CString strSource;
    CString strCamera;
  } roads[] = {{"OK as the dialogs open", L"", L""}, {"the DirectShow source, the camera by name", L"DShowDisplay", firstOpen.camerasOffered[0]}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    Command(ID_CLOSE_VIDEO);
    testsupport::PumpMessages(100);
    ASSERT_EQ(nullptr, m_pVideoTemplate->GetFirstDocPosition()) << "Close Video closed the window";
    m_pDoc = nullptr;

    OpenAnswers answers;
    answers.strSource = road.strSource;
    answers.strCamera = road.strCamera;
    CVideoView* pView = OpenLiveVideo(answers);
    ASSERT_NE(nullptr, pView);
    ASSERT_FALSE(answers.sourcesOffered.empty());
    EXPECT_EQ(CString(L"DShowDisplay"), answers.sourcesOffered[0]) << "the entry selected as the dialog opens";
    for (const CString& strOffered : answers.sourcesOffered) {
      EXPECT_EQ(1, std::count(answers.sourcesOffered.begin(), answers.sourcesOffered.end(), strOffered))
          << "offered twice: " << strOffered.GetString();
      EXPECT_NE(strCamera, strOffered) << "the closed window's video is offered";
    }
    EXPECT_EQ(std::count(firstOpen.camerasOffered.begin(), firstOpen.camerasOffered.end(), strCamera),
              std::count(answers.camerasOffered.begin(), answers.camerasOffered.end(), strCamera))
        << "the chooser offers the camera as often as at the first opening";
    EXPECT_NE(nullptr, ::GetWindow(pView->GetSafeHwnd(), GW_CHILD)) << "the back end's picture window";
    testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(255, 255, 255));
    CopyClientFromScreen(pView, onScreen);
    const testsupport::SceneCheck shown = SceneOf(onScreen);
    EXPECT_NEAR(shown.tickSpacing, scene.TickSpacing(), 0.5) << "the view shows the scene, not a white window";
    EXPECT_GT(shown.redOverBlue, 0);
  }
  EXPECT_FALSE(testsupport::SaveWindowPicture(m_hFrame, L"larkspire_video_opened_again").empty());
}

// Two cameras, one plugged under a name of its own: each window is titled by the camera it
// shows once that camera is chosen, and each starts at the top-left corner of the client area.
TEST_F(VideoViewLiveTest, TwoCamerasWindowsAreTitledByTheirCamerasAndStartAtTheTopLeft) {
  NamedCameras cameras;
  ASSERT_TRUE(cameras.Started());
  const CString& strNamed = cameras.strBench;
  const CString& strOther = cameras.strStage;
  OpenAnswers first;
  first.strCamera = strNamed;
  CVideoView* pNamedView = OpenLiveVideo(first);
  ASSERT_NE(nullptr, pNamedView);
  ASSERT_EQ(1, std::count(first.camerasOffered.begin(), first.camerasOffered.end(), strNamed));
  ASSERT_EQ(1, std::count(first.camerasOffered.begin(), first.camerasOffered.end(), strOther));
  OpenAnswers second;
  second.strCamera = strOther;
  CVideoView* pOtherView = OpenLiveVideo(second);
  ASSERT_NE(nullptr, pOtherView);
  ASSERT_NE(pNamedView, pOtherView);

  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(255, 255, 255));
  CopyClientFromScreen(pOtherView, onScreen);
  EXPECT_NEAR(SceneOf(onScreen).tickSpacing, scene.TickSpacing(), 0.5);
  EXPECT_TRUE(cameras.bench.Status().streaming);
  EXPECT_TRUE(cameras.stage.Status().streaming);
  const struct {
    CVideoView* pView;
    CString strTitle;
  } windows[] = {{pNamedView, strNamed}, {pOtherView, strOther}};
  for (const auto& window : windows) {
    SCOPED_TRACE(window.strTitle.GetString());
    EXPECT_STREQ(window.strTitle.GetString(), window.pView->GetDocument()->GetTitle().GetString());
    CFrameWnd* pChild = window.pView->GetParentFrame();
    CString strCaption;
    pChild->GetWindowText(strCaption);
    EXPECT_STREQ(window.strTitle.GetString(), strCaption.GetString());
    CRect rcChild;
    pChild->GetWindowRect(&rcChild);
    ::MapWindowPoints(nullptr, m_pFrame->m_hWndMDIClient, reinterpret_cast<POINT*>(&rcChild), 2);
    EXPECT_EQ(CPoint(0, 0), rcChild.TopLeft());
  }
  EXPECT_FALSE(testsupport::SaveWindowPicture(m_hFrame, L"larkspire_two_cameras").empty());
  // The cameras' documents are closed before their hosts end.
  for (CDocument* pDoc : {static_cast<CDocument*>(pNamedView->GetDocument()), static_cast<CDocument*>(m_pDoc)}) {
    pDoc->OnCloseDocument();
  }
  m_pDoc = nullptr;
}

// A command to a camera's host, given from another thread while this one takes messages: the
// host tells the program's windows of a plug or an unplug and waits for them, as it would for
// a program that runs.
devicehost::Status CameraCommandWhilePumping(devicehost::HostCommand command, std::uint32_t nCamera = kCamera) {
  std::atomic<bool> done = false;
  devicehost::Status status = kernel::STATUS_UNSUCCESSFUL;
  std::thread sender([&] {
    status = devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, nCamera, command);
    done = true;
  });
  while (!done) testsupport::PumpMessages(20);
  sender.join();
  return status;
}

std::wstring CameraGoneText() {
  CString gone;
  gone.LoadString(IDS_CAMERA_GONE);
  return gone.GetString();
}

// Unplugging the camera under the live video is said in the status bar; with the camera
// plugged in again and the video stopped and started again, the view shows it and the status
// bar its idle text again.
TEST_F(VideoViewLiveTest, AnUnpluggedCameraIsSaidInTheStatusBarUntilItsVideoRunsAgain) {
  CVideoView* pView = OpenLiveVideo();
  ASSERT_NE(nullptr, pView);
  const std::wstring gone = CameraGoneText();
  ASSERT_FALSE(gone.empty());
  const std::wstring idle = StatusText();
  EXPECT_FALSE(idle.empty()) << "the frame shows its idle text from the start";
  EXPECT_NE(gone, idle);
  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommandWhilePumping(devicehost::HostCommand::Unplug));
  EXPECT_TRUE(WaitFor([&] { return StatusText() == gone; }));
  EXPECT_FALSE(QV_Video_GetImage(pView->m_pVideo, std::vector<BYTE>(VideoFrameBuffer::Size(kWidth, kHeight)).data()));

  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommandWhilePumping(devicehost::HostCommand::Plug));
  testsupport::PumpMessages(1500);
  EXPECT_EQ(gone, StatusText()) << "plugged in, but the video has not started again";
  Command(ID_VIDEO_STOP);
  Command(ID_VIDEO_START);
  ASSERT_TRUE(QV_Video_IsStart(pView->m_pVideo));
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(0, 0, 0));
  EXPECT_TRUE(WaitFor([&] {
    CopyClientFromScreen(pView, onScreen);
    return std::abs(SceneOf(onScreen).tickSpacing - scene.TickSpacing()) <= 0.5;
  }));
  EXPECT_EQ(idle, StatusText());
}

// The status bar says a camera is gone only while some video is without its camera: still
// while another camera's window opens and after the camera is plugged in again, no more once
// the last such video is closed, nor when the camera's video is opened again.
TEST_F(VideoViewLiveTest, TheCameraIsSaidGoneOnlyWhileAVideoIsWithoutIt) {
  NamedCameras cameras;
  ASSERT_TRUE(cameras.Started());
  const CString& strBench = cameras.strBench;
  const CString& strStage = cameras.strStage;
  const std::wstring gone = CameraGoneText();
  OpenAnswers benchOpen;
  benchOpen.strCamera = strBench;
  ASSERT_NE(nullptr, OpenLiveVideo(benchOpen));
  CVideoDoc* pBench = m_pDoc;
  const std::wstring idle = StatusText();
  ASSERT_NE(gone, idle);

  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommandWhilePumping(devicehost::HostCommand::Unplug, kNamedCamera));
  ASSERT_TRUE(WaitFor([&] { return StatusText() == gone; }));
  OpenAnswers stageOpen;
  stageOpen.strCamera = strStage;
  ASSERT_NE(nullptr, OpenLiveVideo(stageOpen));
  CVideoDoc* pStage = m_pDoc;
  EXPECT_EQ(gone, StatusText()) << "the bench camera's window is still without its camera";
  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommandWhilePumping(devicehost::HostCommand::Plug, kNamedCamera));
  EXPECT_EQ(gone, StatusText()) << "plugged in, but its video has not started again";

  // Close Video from the menu, on the dead video's window.
  m_pFrame->MDIActivate(pBench->GetVideoView()->GetParentFrame());
  testsupport::PumpMessages(100);
  Command(ID_CLOSE_VIDEO);
  POSITION pos = m_pVideoTemplate->GetFirstDocPosition();
  ASSERT_NE(nullptr, pos);
  ASSERT_EQ(pStage, m_pVideoTemplate->GetNextDoc(pos));
  ASSERT_EQ(nullptr, pos) << "Close Video closed the dead video's window";
  EXPECT_EQ(idle, StatusText()) << "the last video without its camera is closed";

  OpenAnswers again;
  again.strCamera = strBench;
  CVideoView* pAgain = OpenLiveVideo(again);
  ASSERT_NE(nullptr, pAgain);
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(0, 0, 0));
  CopyClientFromScreen(pAgain, onScreen);
  EXPECT_NEAR(SceneOf(onScreen).tickSpacing, scene.TickSpacing(), 0.5) << "the live picture is back";
  EXPECT_EQ(idle, StatusText());
  // The cameras' documents are closed before their hosts end.
  for (CDocument* pDoc : {static_cast<CDocument*>(pStage), static_cast<CDocument*>(m_pDoc)}) pDoc->OnCloseDocument();
  m_pDoc = nullptr;
}

TEST_F(VideoViewLiveTest, CapturesByMenuAndPipeWriteStillsAndTheResultFileOfALineDrawnAcrossTheTicks) {
  CVideoView* pView = OpenLiveVideo();
  ASSERT_NE(nullptr, pView);
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  CCapturePipe pipe;
  TemporaryFolder windows(L"livepipewin");
  TemporaryFolder program(L"livepipeprog");
  ASSERT_TRUE(AttachCaptureTarget(m_hFrame, &pipe, [this] { SendCaptureToFirstVideoView(m_pVideoTemplate); }));
  ASSERT_TRUE(pipe.Start(windows.Path(), program.Path() + L"\\"));
  ASSERT_TRUE(larkspire_test::WaitUntilServing(pipe));

  // Capture with an empty list: the still and the calibration's pixel size with no record.
  Command(ID_VIDEO_CAPTURE);
  ASSERT_TRUE(FileExists(Saved(L"0.bmp")));
  {
    ArchiveBytes expected;
    expected.Double(kPixelX);
    expected.Double(kPixelY);
    expected.Int(0);
    EXPECT_EQ(expected.Bytes(), ReadWholeFile(Saved(L"0.grv")));
  }
  // The still is the camera's picture, as the view composes it a moment later.
  const DecodedPicture still = DecodePictureFile(Saved(L"0.bmp"));
  ASSERT_EQ(kWidth, still.width);
  ASSERT_EQ(kHeight, still.height);
  EXPECT_NEAR(SceneOf(still).tickSpacing, scene.TickSpacing(), 0.5);
  EXPECT_GT(SceneOf(still).redOverBlue, 0);
  int nWidth = 0, nHeight = 0;
  std::vector<BYTE> bits;
  ASSERT_TRUE(pView->ComposePicture(nWidth, nHeight, bits));
  EXPECT_LT(MeanDifference(still, TopDown(nWidth, nHeight, bits)), 6.0);

  // The line tool drawn with the mouse along the ticks, from tick 2 to tick 12, just above the
  // ruler's base line.
  Command(ID_TOOL_LINE);
  const int y = scene.BaseLineRow() - 3;
  const CPoint ptStart(scene.TickColumn(2), y);
  const CPoint ptEnd(scene.TickColumn(12), y);
  CPoint ptScreenStart = ptStart;
  CPoint ptScreenEnd = ptEnd;
  pView->ClientToScreen(&ptScreenStart);
  pView->ClientToScreen(&ptScreenEnd);
  DragOnScreen(ptScreenStart, ptScreenEnd);
  Command(ID_PROCESS);
  ASSERT_TRUE(WaitFor([&] { return QV_ResultList_GetSize(m_pDoc->m_hResultList) == 1; }, 3000));
  const CObjectResult* pResult = QV_ResultList_GetAt(m_pDoc->m_hResultList, 0);
  ASSERT_EQ(1, pResult->m_arrLines.GetSize());
  EXPECT_EQ(1, pResult->m_nID);
  EXPECT_EQ(ptStart, pResult->m_arrLines[0].ptStart);
  EXPECT_EQ(ptEnd, pResult->m_arrLines[0].ptEnd);
  ASSERT_EQ(1, pResult->m_arrValues.GetSize());
  // Ten ticks of ten micrometres as the calibration measures them.
  EXPECT_DOUBLE_EQ(10 * scene.TickSpacing() * kPixelX, pResult->m_arrValues[0]);
  EXPECT_TRUE(m_pDoc->m_bResultsChanged);
  // Picked in the result list, the line shows over the live picture.
  QV_ResultList_SetSelected(m_pDoc->m_hResultList, pResult->m_nID, TRUE);
  ASSERT_GT(pResult->m_arrColors.GetSize(), 0);
  testsupport::DibCanvas onScreen(kWidth, kHeight, RGB(0, 0, 0));
  int nLinePixels = 0;
  EXPECT_TRUE(WaitFor([&] {
    CopyClientFromScreen(pView, onScreen);
    nLinePixels = 0;
    for (int x = ptStart.x + 2; x < ptEnd.x - 2; ++x) nLinePixels += onScreen.At(x, y) == pResult->m_arrColors[0] ? 1 : 0;
    return nLinePixels > (ptEnd.x - ptStart.x) / 2;
  })) << nLinePixels;
  EXPECT_GT(SceneOf(onScreen).redOverBlue, 0);
  EXPECT_FALSE(testsupport::SaveWindowPicture(m_hFrame, L"larkspire_video_view_line").empty());

  // The result file of each later capture: the two doubles, then the list with the record as
  // its format lays it out.
  ArchiveBytes expected;
  expected.Double(kPixelX);
  expected.Double(kPixelY);
  expected.Int(1);                         // records
  expected.Int(1);                         // the first record's id
  expected.Int(1);                         // selected
  expected.Int(pResult->m_nToolType);
  expected.Int(0);                         // points
  expected.Int(1);                         // lines
  expected.Point(ptStart);
  expected.Point(ptEnd);
  for (int i = 0; i < 3; ++i) expected.Int(0);  // rectangles, circles, ellipses
  expected.Int(1);
  expected.Double(10 * scene.TickSpacing() * kPixelX);
  expected.Int(static_cast<std::int32_t>(pResult->m_arrLongs.GetSize()));
  for (INT_PTR i = 0; i < pResult->m_arrLongs.GetSize(); ++i) expected.Int(pResult->m_arrLongs[i]);
  expected.Int(static_cast<std::int32_t>(pResult->m_arrStrings.GetSize()));
  for (INT_PTR i = 0; i < pResult->m_arrStrings.GetSize(); ++i) expected.String(pResult->m_arrStrings[i]);
  expected.Int(static_cast<std::int32_t>(pResult->m_arrColors.GetSize()));
  for (INT_PTR i = 0; i < pResult->m_arrColors.GetSize(); ++i) expected.Int(static_cast<std::int32_t>(pResult->m_arrColors[i]));
  expected.Int(0);  // adjustment records
  expected.Int(0);  // pictures
  expected.Int(static_cast<std::int32_t>(pResult->m_arrDescribe.GetSize()));
  for (INT_PTR i = 0; i < pResult->m_arrDescribe.GetSize(); ++i) {
    expected.String(pResult->m_arrDescribe[i].strName);
    expected.String(pResult->m_arrDescribe[i].strValue);
  }
  EXPECT_GT(pResult->m_nToolType, 0);
  EXPECT_GT(pResult->m_arrDescribe.GetSize(), 0);

  Command(ID_VIDEO_CAPTURE);
  EXPECT_TRUE(FileExists(Saved(L"1.bmp")));
  EXPECT_EQ(expected.Bytes(), ReadWholeFile(Saved(L"1.grv")));
  EXPECT_FALSE(m_pDoc->m_bResultsChanged);

  // Each connection to the pipe is one capture into the next number.
  for (LPCWSTR name : {L"2", L"3"}) {
    ASSERT_TRUE(larkspire_test::ConnectOnce()) << name;
    const CString strResult = Saved(CString(name) + L".grv");
    ASSERT_TRUE(WaitFor([&] { return FileExists(strResult) && ReadWholeFile(strResult) == expected.Bytes(); })) << name;
    const DecodedPicture piped = DecodePictureFile(Saved(CString(name) + L".bmp"));
    EXPECT_NEAR(SceneOf(piped).tickSpacing, scene.TickSpacing(), 0.5) << name;
  }
  EXPECT_TRUE(pipe.Stop(kStopWaitMilliseconds));
}

TEST_F(VideoViewLiveTest, SaveAsBmpAndJpgWriteTheComposedPictureWithTheSelectedLine) {
  CVideoView* pView = OpenLiveVideo();
  ASSERT_NE(nullptr, pView);
  // A selected measurement is part of the composed picture.
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  Command(ID_TOOL_LINE);
  const int y = scene.BaseLineRow() - 3;
  CPoint ptScreenStart(scene.TickColumn(1), y);
  CPoint ptScreenEnd(scene.TickColumn(6), y);
  pView->ClientToScreen(&ptScreenStart);
  pView->ClientToScreen(&ptScreenEnd);
  DragOnScreen(ptScreenStart, ptScreenEnd);
  ASSERT_TRUE(WaitFor([&] { return QV_ResultList_GetSize(m_pDoc->m_hResultList) == 1; }, 3000));
  Command(ID_TOOL_LINE);  // the tool off: only the record is drawn
  CObjectResult* pResult = QV_ResultList_GetAt(m_pDoc->m_hResultList, 0);
  ASSERT_EQ(1, pResult->m_arrLines.GetSize());
  EXPECT_EQ(CPoint(scene.TickColumn(1), y), pResult->m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(scene.TickColumn(6), y), pResult->m_arrLines[0].ptEnd);
  QV_ResultList_SetSelected(m_pDoc->m_hResultList, pResult->m_nID, TRUE);

  // The camera held, so that the file and the picture composed after it are of one frame.
  HeldHost held(g_host->ProcessId());
  ASSERT_TRUE(held.Held());
  int nWidth = 0, nHeight = 0;
  std::vector<BYTE> bits, previous;
  ASSERT_TRUE(WaitFor([&] {
    previous.swap(bits);
    testsupport::PumpMessages(100);
    return pView->ComposePicture(nWidth, nHeight, bits) && bits == previous;
  }, 5000)) << "the camera still delivers frames";
  const CString strBmp = Saved(L"composed.bmp");
  const CString strJpg = Saved(L"composed.jpg");
  {
    DialogDriver driver(10000);
    testsupport::AnswerSaveAs(driver, L"Save bitmap", strBmp);
    Command(ID_SAVEAS_BMP);
  }
  {
    DialogDriver driver(10000);
    testsupport::AnswerSaveAs(driver, L"SaveAs JPG", strJpg);
    Command(ID_SAVEAS_JPG);
  }
  ASSERT_TRUE(pView->ComposePicture(nWidth, nHeight, bits));
  ASSERT_EQ(kWidth, nWidth);
  ASSERT_EQ(kHeight, nHeight);

  // BMP: the file header with its size field 0, the 40-byte header, then the composed rows.
  ArchiveBytes header;
  header.Int(0);
  header.Int(0);
  header.Int(54);
  header.Int(40);
  header.Int(kWidth);
  header.Int(kHeight);
  header.Int(1 | (24 << 16));  // planes, bit count
  for (int i = 0; i < 6; ++i) header.Int(0);
  const std::string bmp = ReadWholeFile(strBmp);
  ASSERT_EQ(54 + bits.size(), bmp.size());
  EXPECT_EQ("BM" + header.Bytes(), bmp.substr(0, 54));
  EXPECT_TRUE(std::memcmp(bmp.data() + 54, bits.data(), bits.size()) == 0) << "the pixels are the composed picture";

  // The selected line is in the picture, over the camera's scene.
  const DecodedPicture composed = TopDown(nWidth, nHeight, bits);
  const COLORREF line = pResult->m_arrColors[0];
  int nLinePixels = 0;
  for (int x = scene.TickColumn(1) + 2; x < scene.TickColumn(6) - 2; ++x) {
    const BYTE* p = composed.pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
    nLinePixels += RGB(p[2], p[1], p[0]) == line ? 1 : 0;
  }
  EXPECT_GT(nLinePixels, (scene.TickColumn(6) - scene.TickColumn(1)) / 2);
  EXPECT_NEAR(SceneOf(composed).tickSpacing, scene.TickSpacing(), 0.5);

  // JPG: the same picture within the encoder's loss.
  const DecodedPicture jpg = DecodePictureFile(strJpg);
  ASSERT_EQ(kWidth, jpg.width);
  ASSERT_EQ(kHeight, jpg.height);
  EXPECT_LT(MeanDifference(jpg, composed), 4.0);
  EXPECT_EQ("\xFF\xD8", ReadWholeFile(strJpg).substr(0, 2));
}

// A new user's first walk: a line measured on the live picture and captured; the still's
// thumbnail appears in the image bar and a double click opens it, in front, with its measurement;
// one more line is measured on the still with the mouse, saved, and read again from disk; the
// result bar shows the measurements of whichever window is activated.
TEST_F(VideoViewLiveTest, ACapturedStillOpensFromItsThumbnailWithItsMeasurementAndTakesOneMore) {
  ASSERT_TRUE(ImageConverterModuleStartup());
  struct ConverterEnd {
    ~ConverterEnd() { ImageConverterModuleShutdown(); }
  } converterEnd;
  CVideoView* pView = OpenLiveVideo();
  ASSERT_NE(nullptr, pView);
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  const auto measureLine = [](CView* pOn, CPoint from, CPoint to) {
    pOn->ClientToScreen(&from);
    pOn->ClientToScreen(&to);
    DragOnScreen(from, to);
  };
  const int y = scene.BaseLineRow() - 3;
  Command(ID_TOOL_LINE);
  measureLine(pView, CPoint(scene.TickColumn(2), y), CPoint(scene.TickColumn(8), y));
  ASSERT_TRUE(WaitFor([&] { return QV_ResultList_GetSize(m_pDoc->m_hResultList) == 1; }, 3000));
  Command(ID_TOOL_LINE);
  Command(ID_VIDEO_CAPTURE);
  ASSERT_TRUE(FileExists(Saved(L"0.bmp")));
  ASSERT_TRUE(FileExists(Saved(L"0.grv")));

  // The still's thumbnail in the image bar, double-clicked as the mouse gives it to the list.
  CDBarImage& imageBar = m_pFrame->m_wndBarImage;
  m_pFrame->ShowControlBar(&imageBar, TRUE, FALSE);
  CListImage& thumbnails = imageBar.m_listImage;
  ASSERT_TRUE(WaitFor([&] { return thumbnails.GetItemCount() == 1; }, 5000)) << "the still's thumbnail is listed";
  EXPECT_EQ(CString(L"0.bmp"), thumbnails.GetItemText(0, 0));
  CRect rcItem;
  ASSERT_TRUE(thumbnails.GetItemRect(0, &rcItem, LVIR_ICON));
  const LPARAM lPoint = MAKELPARAM(rcItem.CenterPoint().x, rcItem.CenterPoint().y);
  for (UINT nMessage : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
    thumbnails.PostMessage(nMessage, nMessage == WM_LBUTTONUP ? 0 : MK_LBUTTON, lPoint);
  }
  CImageDoc* pImage = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    POSITION pos = m_app.m_pImageTemplate->GetFirstDocPosition();
    pImage = pos != nullptr ? static_cast<CImageDoc*>(m_app.m_pImageTemplate->GetNextDoc(pos)) : nullptr;
    return pImage != nullptr;
  }, 5000)) << "the double click opens the still";
  EXPECT_EQ(Saved(L"0.bmp").MakeLower(), CString(pImage->m_strFilePath).MakeLower());
  EXPECT_DOUBLE_EQ(kPixelX, pImage->m_dPerPixX);
  EXPECT_DOUBLE_EQ(kPixelY, pImage->m_dPerPixY);
  ASSERT_EQ(1, QV_ResultList_GetSize(pImage->m_hResultList));
  const CObjectResult* pCaptured = QV_ResultList_GetAt(m_pDoc->m_hResultList, 0);
  const CObjectResult* pOpened = QV_ResultList_GetAt(pImage->m_hResultList, 0);
  ASSERT_EQ(1, pOpened->m_arrLines.GetSize());
  EXPECT_EQ(pCaptured->m_arrLines[0].ptStart, pOpened->m_arrLines[0].ptStart);
  EXPECT_EQ(pCaptured->m_arrLines[0].ptEnd, pOpened->m_arrLines[0].ptEnd);
  POSITION posView = pImage->GetFirstViewPosition();
  auto* pImageView = static_cast<CImageView*>(pImage->GetNextView(posView));
  ASSERT_NE(nullptr, pImageView);
  EXPECT_TRUE(WaitFor([&] { return m_pFrame->MDIGetActive() == pImageView->GetParentFrame(); }, 3000))
      << "the still's window is the active one";
  EXPECT_FALSE(testsupport::SaveWindowPicture(m_hFrame, L"larkspire_new_user_walk").empty());

  // The image bar's window is the active one. The person brings the still's window forward by
  // its title bar: the main frame becomes active, and the still's view is told it is the active
  // view, so the result bar shows the still's measurement. (The video's overlay is a layered
  // window whose key colour Wine does not let the mouse through, so a first press on the
  // picture itself would reach the overlay, not the still.)
  CDBarResult& resultBar = m_pFrame->m_wndBarResult;
  CWnd* pImageChild = pImageView->GetParentFrame();
  CRect rcImageChild;
  pImageChild->GetWindowRect(&rcImageChild);
  const CPoint ptTitle(rcImageChild.left + 60, rcImageChild.top + ::GetSystemMetrics(SM_CYFRAME) +
                                                   ::GetSystemMetrics(SM_CYCAPTION) / 2);
  ASSERT_EQ(pImageChild->GetSafeHwnd(), ::WindowFromPoint(ptTitle));
  testsupport::LeftClickAt(ptTitle);
  EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == m_hFrame && resultBar.GetDocument() == pImage; }, 3000))
      << "the still's view is told it is active";
  EXPECT_EQ(1, resultBar.m_listObjects.GetItemCount());

  // One more line on the still, at zoom 1, where the picture's points are the view's.
  ASSERT_EQ(kWidth, pImageView->m_nImageWidth);
  const int yNew = y + 60;
  Command(ID_TOOL_LINE);
  measureLine(pImageView, CPoint(scene.TickColumn(3), yNew), CPoint(scene.TickColumn(10), yNew));
  ASSERT_TRUE(WaitFor([&] { return QV_ResultList_GetSize(pImage->m_hResultList) == 2; }, 3000))
      << "the line drawn on the still is measured";
  Command(ID_TOOL_LINE);
  EXPECT_EQ(pImage, resultBar.GetDocument());
  EXPECT_EQ(2, resultBar.m_listObjects.GetItemCount());
  EXPECT_FALSE(testsupport::SaveWindowPicture(m_hFrame, L"larkspire_new_user_second_line").empty());

  // Saved by the Save command, closed without a question, and opened again from disk.
  Command(ID_SAVE);
  {
    CPersonRecorder person;
    pImage->OnCloseDocument();
    EXPECT_TRUE(person.GetPrompts().empty()) << "nothing is left to save";
  }
  pImage = static_cast<CImageDoc*>(m_app.OpenDocumentFile(Saved(L"0.bmp")));
  ASSERT_NE(nullptr, pImage);
  ASSERT_EQ(2, QV_ResultList_GetSize(pImage->m_hResultList));
  const CObjectResult* pAdded = QV_ResultList_GetAt(pImage->m_hResultList, 1);
  ASSERT_EQ(1, pAdded->m_arrLines.GetSize());
  EXPECT_EQ(CPoint(scene.TickColumn(3), yNew), pAdded->m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(scene.TickColumn(10), yNew), pAdded->m_arrLines[0].ptEnd);
  EXPECT_EQ(pCaptured->m_arrLines[0].ptStart, QV_ResultList_GetAt(pImage->m_hResultList, 0)->m_arrLines[0].ptStart);

  // The result bar follows the activated window: the live video's one line, the still's two.
  struct Step {
    CDocument* pDoc;
    int nRows;
  } const steps[] = {{m_pDoc, 1}, {pImage, 2}, {m_pDoc, 1}};
  for (const Step& step : steps) {
    POSITION pos = step.pDoc->GetFirstViewPosition();
    m_pFrame->MDIActivate(step.pDoc->GetNextView(pos)->GetParentFrame());
    testsupport::PumpMessages(50);
    EXPECT_EQ(step.pDoc, resultBar.GetDocument());
    EXPECT_EQ(step.nRows, resultBar.m_listObjects.GetItemCount());
  }
}

}  // namespace videoviewlive
