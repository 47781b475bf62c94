// Feedwright_EN.dll as the application uses it, on a simulated camera served by its device host:
// the source chosen in dialog 158, each back end's video started in a view through the
// QV_Video_ wrappers, the scene on the screen and in GetImage's buffer, and the handle refused
// once its back end has been released by the "Video Manager" dialog; two cameras of two hosts
// told apart by their names in Graphlet's chooser.
#include <gtest/gtest.h>
#include <testsupport/ChildProcess.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/DibCanvas.h>
#include <testsupport/HostFixture.h>
#include <testsupport/MouseInput.h>
#include <testsupport/RiffWalker.h>
#include <testsupport/SceneCheck.h>

#include <dshow.h>
#include <objidl.h>
#include <gdiplus.h>
#include <vfw.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/devicehost/client/CameraFamilies.h"
#include "sim/zentra3/frames/frame_source.h"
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
constexpr int kChooserList = 2000;  // its sorted drop-down list of the cameras' names
constexpr wchar_t kFormatFrameCaption[] = L"Properties for %s";
// The video-settings dialogs: Graphlet's with its stream-format button, Framelet's with its
// "Set Video Format" button.
constexpr int kGraphletSettings = 1000;
constexpr int kGraphletStreamFormat = 1001;
constexpr int kFrameletSettings = 18001;
constexpr int kFrameletVideoFormat = 18003;
// The recording dialog of both back ends.
constexpr int kRecordDialog = 18002;
constexpr int kRecordPathEdit = 18003;  // the record dialog's path
// The camera's own format, shown at 1:1 in a view of that client size.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct BackEndCase {
  const char* name;
  const wchar_t* entry;  // in dialog 158
  bool asksForDevice;    // the first start shows the chooser and the format frame
  bool probesDriver;     // making the video shows the camera driver's source and format pages
  bool recordsEveryFrame;  // the recording writes each frame delivered (else the newest one per tick)
  BOOL keptBmpResult;      // SaveJPGFile's result for an extension no encoder has (the BMP stays)
};

// Starts a recording into the path, as the record dialog's OK does.
void RecordTo(CVideoInterface* pVideo, const std::wstring& path) {
  DialogDriver driver(20000);
  driver.OnTemplate(kRecordDialog, [](DialogHands& hands) { hands.Click(IDOK); });
  QV_Video_SaveVideo(pVideo, CString(path.c_str()));
}

// A view of the camera's size and the installed back ends, as the video document has them.
class VideoViewFixture : public ::testing::Test {
protected:
  void SetUp() override {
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

  // The back end's video chosen in dialog 158 and started in the view, as the video document
  // does it; `format` answers the frame of the capture format (OK when none is given).
  void OpenStartedVideo(const BackEndCase& c, CVideoInterface*& pVideo, DialogDriver::Script format = {}) {
    if (!format) format = [](DialogHands& hands) { hands.Click(IDOK); };
    ASSERT_EQ(2, QV_VideoManager_GetUsableVideoNum());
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
        driver.OnCaption(frame.c_str(), [](DialogHands& hands) { hands.Click(IDOK); });
        driver.OnCaption(frame.c_str(), format);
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
        driver.OnCaption(kFormatFrameCaption, format);
      }
      ASSERT_TRUE(QV_Video_Start(pVideo, &view_, 0));
    }
  }

  // A recording of the started video begun into C:\feedwright_<stem>_<back end>.avi, its dialog
  // taken with OK (Graphlet's first compressor entry is "no compression"; Framelet records as
  // captured); the file's path.
  static std::wstring StartRecording(const BackEndCase& c, CVideoInterface* pVideo, const wchar_t* stem) {
    const std::wstring path =
        L"C:\\feedwright_" + std::wstring(stem) + L"_" + std::wstring(CString(c.name).GetString()) + L".avi";
    ::DeleteFileW(path.c_str());
    RecordTo(pVideo, path);
    return path;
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

  // Whether the view shows the camera's scene within the time given (the camera's first start
  // loads its tables, which takes seconds).
  bool ShowsScene(DWORD waitMs) {
    for (const ULONGLONG end = ::GetTickCount64() + waitMs;;) {
      if (SceneOnScreen().tickSpacing != 0) return true;
      if (::GetTickCount64() >= end) return false;
      testsupport::PumpMessages(200);
    }
  }

  VideoConfigTable table_;
  CWnd view_;
};

// The same with the camera plugged in by its device host for the whole suite.
class FeedwrightHostTest : public VideoViewFixture, public ::testing::WithParamInterface<BackEndCase> {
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
    VideoViewFixture::SetUp();
  }

  // The back end's video started and recording into the path, then its camera unplugged.
  void RecordUntilUnplugged(const std::wstring& path, CVideoInterface*& pVideo);
  // The camera plugged in again and the stopped video started again on it, showing it.
  void PlugAndStartAgain(CVideoInterface* pVideo);

  static inline testsupport::RunningHost* g_host = nullptr;
};

TEST_P(FeedwrightHostTest, TheChosenBackEndsVideoShowsTheSceneAndGetImageGivesIt) {
  const BackEndCase& c = GetParam();
  CVideoInterface* pVideo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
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

// The scene in a picture file of this size as any reader decodes it; nothing found when it
// cannot be read or has another size.
testsupport::SceneCheck SceneInPictureFile(const std::wstring& path, int width = kWidth, int height = kHeight) {
  ULONG_PTR token = 0;
  const Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return {};
  testsupport::SceneCheck scene;
  {
    Gdiplus::Bitmap decoded(path.c_str());
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (decoded.GetLastStatus() == Gdiplus::Ok && decoded.GetWidth() == static_cast<UINT>(width) &&
        decoded.GetHeight() == static_cast<UINT>(height) &&
        decoded.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &data) == Gdiplus::Ok) {
      scene = testsupport::ReadScene(static_cast<const BYTE*>(data.Scan0), width, height,
                                     static_cast<size_t>(data.Stride), false);
      decoded.UnlockBits(&data);
    }
  }
  Gdiplus::GdiplusShutdown(token);
  return scene;
}

// Stills of the camera's picture through each back end, in the form their extension names:
// a JPEG or a BMP that decodes to the scene; an extension no encoder has keeps the BMP still.
TEST_P(FeedwrightHostTest, StillsOfTheCameraDecodeToTheScene) {
  const BackEndCase& c = GetParam();
  CVideoInterface* pVideo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
  // The camera's first start loads its tables, which takes seconds.
  for (const ULONGLONG end = ::GetTickCount64() + 20000; SceneOnScreen().tickSpacing == 0 && ::GetTickCount64() < end;)
    testsupport::PumpMessages(200);
  const sim::zentra3::StageMicrometerScene expected(kWidth, kHeight);
  const struct {
    const wchar_t* extension;
    BOOL result;
    std::vector<uint8_t> start;
  } cases[] = {{L"jpg", TRUE, {0xFF, 0xD8, 0xFF}}, {L"bmp", TRUE, {'B', 'M'}}, {L"jpeg", c.keptBmpResult, {'B', 'M'}}};
  for (const auto& still : cases) {
    SCOPED_TRACE(testing::Message() << CString(still.extension).GetString());
    const std::wstring path =
        L"C:\\feedwright_still_" + std::wstring(CString(c.name).GetString()) + L"." + still.extension;
    ::DeleteFileW(path.c_str());
    EXPECT_EQ(still.result, QV_Video_SaveJPGFile(pVideo, CString(path.c_str())));
    std::vector<uint8_t> start = testsupport::ReadWholeFile(path);
    start.resize(std::min(start.size(), still.start.size()));
    EXPECT_EQ(still.start, start);
    const testsupport::SceneCheck scene = SceneInPictureFile(path);
    EXPECT_NEAR(scene.tickSpacing, expected.TickSpacing(), 0.5);
    EXPECT_GT(scene.redOverBlue, 0);
    ::DeleteFileW(path.c_str());
  }
}

// The capture format page's drop-down list of sizes.
constexpr int kFormatSizeList = 1201;

void WaitWhile(const std::function<bool()>& condition, int ms) {
  for (int waited = 0; waited < ms && condition(); waited += 50) testsupport::PumpMessages(50);
}

POINT CenterOf(HWND window) {
  RECT box{};
  ::GetWindowRect(window, &box);
  return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// Picks `entry` in the format page's size list with the mouse, as a person does (a click opens
// the list, a click on the entry takes it), then clicks the frame's OK.
void PickSizeWithTheMouse(DialogHands& hands, const wchar_t* entry) {
  struct Search {
    HWND found = nullptr;
  } search;
  ::EnumChildWindows(
      hands.Hwnd(),
      [](HWND child, LPARAM data) -> BOOL {
        if (::GetDlgCtrlID(child) != kFormatSizeList || !::IsWindowVisible(child)) return TRUE;
        reinterpret_cast<Search*>(data)->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  const HWND sizes = search.found;
  ASSERT_NE(nullptr, sizes) << "the frame shows the format page";
  const int index = static_cast<int>(::SendMessageW(sizes, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(entry)));
  ASSERT_GE(index, 0) << "the camera offers the size";
  testsupport::LeftClickAt(CenterOf(sizes));
  WaitWhile([&] { return !::SendMessageW(sizes, CB_GETDROPPEDSTATE, 0, 0); }, 3000);
  ASSERT_TRUE(::SendMessageW(sizes, CB_GETDROPPEDSTATE, 0, 0)) << "the click opened the list";
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof(combo);
  ASSERT_TRUE(::GetComboBoxInfo(sizes, &combo));
  RECT item{}, shown{};
  ::GetClientRect(combo.hwndList, &shown);
  ::SendMessageW(combo.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  if (item.top < shown.top || item.bottom > shown.bottom) {
    // An entry below the fold is scrolled to first, as the wheel would.
    ::SendMessageW(combo.hwndList, LB_SETTOPINDEX, index, 0);
    ::SendMessageW(combo.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  }
  POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ::ClientToScreen(combo.hwndList, &at);
  testsupport::LeftClickAt(at);
  WaitWhile([&] { return ::SendMessageW(sizes, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 3000);
  ASSERT_EQ(index, ::SendMessageW(sizes, CB_GETCURSEL, 0, 0)) << "the click picked the entry";
  testsupport::LeftClickAt(CenterOf(::GetDlgItem(hands.Hwnd(), IDOK)));
  testsupport::PumpMessages(300);
}

// The video's live picture from GetImage once it shows the camera's scene (at most 20 s after
// the start: the camera's first start loads its tables).
std::vector<BYTE> LivePicture(CVideoInterface* pVideo, int width, int height) {
  std::vector<BYTE> live(VideoFrameBuffer::Size(width, height), 0);
  for (const ULONGLONG end = ::GetTickCount64() + 20000; ::GetTickCount64() < end;) {
    testsupport::PumpMessages(200);
    if (QV_Video_GetImage(pVideo, live.data()) &&
        testsupport::ReadScene(live.data(), width, height, VideoFrameBuffer::Stride(width), true).redOverBlue > 0)
      break;
  }
  return live;
}

// Forgets the format the Video for Windows camera driver keeps from its format dialog.
void ForgetKeptDriverFormat() { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Corvane\\VfwCamera"); }

// A size picked on the format page with the mouse and taken with OK is the capture size: the
// video's width and height, the live picture GetImage gives, and both kinds of still.
TEST_P(FeedwrightHostTest, TheSizePickedOnTheFormatPageIsTheCaptureSize) {
  const BackEndCase& c = GetParam();
  ForgetKeptDriverFormat();
  const struct {
    const wchar_t* entry;
    int width;
    int height;
  } sizes[] = {{L"640 x 480", 640, 480}, {L"352 x 288", 352, 288}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    CVideoInterface* pVideo = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        OpenStartedVideo(c, pVideo, [&](DialogHands& hands) { PickSizeWithTheMouse(hands, size.entry); }));
    EXPECT_EQ(size.width, QV_Video_GetWidth(pVideo));
    EXPECT_EQ(size.height, QV_Video_GetHeight(pVideo));

    const std::vector<BYTE> live = LivePicture(pVideo, size.width, size.height);
    const std::wstring bmp = L"C:\\feedwright_sized_" + std::wstring(CString(c.name).GetString()) + L".bmp";
    const std::wstring jpg = L"C:\\feedwright_sized_" + std::wstring(CString(c.name).GetString()) + L".jpg";
    ::DeleteFileW(bmp.c_str());
    ::DeleteFileW(jpg.c_str());
    EXPECT_TRUE(QV_Video_SaveBMPFile(pVideo, CString(bmp.c_str())));
    EXPECT_TRUE(QV_Video_SaveJPGFile(pVideo, CString(jpg.c_str())));
    const std::vector<uint8_t> streamed = g_host->Status().openFormat;
    QV_Video_Stop(pVideo);
    QV_VideoManager_ReleaseVideoManager();

    // A frame the camera itself gives in the format the video streamed. Frames differ only by
    // the sensor's noise (under one level on average), a picture of another size or part of the
    // scene by tens of levels.
    const std::vector<std::vector<uint8_t>> camera = g_host->DistinctFrames(streamed, 1);
    ASSERT_EQ(1u, camera.size());
    const size_t image = static_cast<size_t>(VideoFrameBuffer::Stride(size.width)) * size.height;
    ASSERT_EQ(image, camera[0].size()) << "the camera streamed the picked size";
    const auto isCameraFrame = [&](const uint8_t* bits) {
      double difference = 0;
      for (size_t i = 0; i < image; ++i) difference += std::abs(int{camera[0][i]} - int{bits[i]});
      return difference / static_cast<double>(image) < 2.0;
    };
    EXPECT_TRUE(isCameraFrame(live.data())) << "GetImage gives the camera's picture at the picked size";
    // The BMP still: the frame's bits behind its headers, at the picked size.
    const std::vector<uint8_t> file = testsupport::ReadWholeFile(bmp);
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(static_cast<uint32_t>(size.width), testsupport::ReadU32(file, 18));
    EXPECT_EQ(static_cast<uint32_t>(size.height), testsupport::ReadU32(file, 22));
    const uint32_t bitsAt = testsupport::ReadU32(file, 10);
    ASSERT_EQ(file.size(), bitsAt + image);
    EXPECT_TRUE(isCameraFrame(file.data() + bitsAt)) << "the BMP still holds the camera's picture";
    // The JPEG still decodes at the picked size to the camera's picture.
    EXPECT_GT(SceneInPictureFile(jpg, size.width, size.height).redOverBlue, 0) << "the JPEG still";
    ::DeleteFileW(bmp.c_str());
    ::DeleteFileW(jpg.c_str());
    QV_VideoManager_InitVideoManager();
  }
  ForgetKeptDriverFormat();
}

// The video-settings command's way to the format page: a size picked there with the mouse
// restarts the video in it, on both back ends.
TEST_P(FeedwrightHostTest, TheVideoSettingsCommandsFormatPageSetsTheCaptureSize) {
  const BackEndCase& c = GetParam();
  ForgetKeptDriverFormat();
  CVideoInterface* pVideo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
  ASSERT_EQ(kWidth, QV_Video_GetWidth(pVideo));
  {
    DialogDriver driver(20000);
    if (c.asksForDevice) {
      // Graphlet's settings dialog ends with its stream-format choice; the rebuilt graph asks.
      driver.OnTemplate(kGraphletSettings, [](DialogHands& hands) { hands.Click(kGraphletStreamFormat); });
      driver.OnCaption(kFormatFrameCaption, [](DialogHands& hands) { PickSizeWithTheMouse(hands, L"640 x 480"); });
    } else {
      // Framelet's stays open over the driver's format dialog and is closed with its close box.
      driver.OnTemplate(kFrameletSettings, [](DialogHands& hands) {
        ::PostMessageW(hands.Hwnd(), WM_COMMAND, MAKEWPARAM(kFrameletVideoFormat, BN_CLICKED),
                       reinterpret_cast<LPARAM>(hands.Item(kFrameletVideoFormat)));
        ::PostMessageW(hands.Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
      });
      const std::wstring frame =
          std::wstring(L"Properties for ") + devicehost::FamilyInfo(devicehost::CameraFamily::Zentra3).friendlyName;
      driver.OnCaption(frame.c_str(), [](DialogHands& hands) { PickSizeWithTheMouse(hands, L"640 x 480"); });
    }
    QV_Video_VideoSetting(pVideo);
  }
  EXPECT_EQ(640, QV_Video_GetWidth(pVideo));
  EXPECT_EQ(480, QV_Video_GetHeight(pVideo));
  EXPECT_TRUE(QV_Video_IsStart(pVideo));
  bool streamed640 = false;
  for (const ULONGLONG end = ::GetTickCount64() + 10000; !streamed640 && ::GetTickCount64() < end;) {
    testsupport::PumpMessages(200);
    const devicehost::HostStatus status = g_host->Status();
    streamed640 = status.streaming && status.openFormat.size() >= 64u + 48u + 12u &&
                  testsupport::ReadU32(status.openFormat, 64 + 48 + 4) == 640u;
  }
  EXPECT_TRUE(streamed640) << "the camera streams the picked size";
  LivePicture(pVideo, 640, 480);  // the restarted camera's first frame has come
  const std::wstring bmp = L"C:\\feedwright_setting_" + std::wstring(CString(c.name).GetString()) + L".bmp";
  ::DeleteFileW(bmp.c_str());
  EXPECT_TRUE(QV_Video_SaveBMPFile(pVideo, CString(bmp.c_str())));
  EXPECT_GT(SceneInPictureFile(bmp, 640, 480).redOverBlue, 0) << "a still of the picked size";
  ::DeleteFileW(bmp.c_str());
  QV_Video_Stop(pVideo);
  ForgetKeptDriverFormat();
}

// The video frames of an AVI file as Wine's AVI file library reads them; empty when it cannot.
std::vector<std::vector<uint8_t>> AviFileFrames(const std::wstring& path) {
  std::vector<std::vector<uint8_t>> frames;
  ::AVIFileInit();
  PAVIFILE file = nullptr;
  if (::AVIFileOpenW(&file, path.c_str(), OF_READ, nullptr) == 0) {
    PAVISTREAM stream = nullptr;
    if (::AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0) {
      const LONG length = ::AVIStreamLength(stream);
      for (LONG i = 0; i < length; ++i) {
        LONG bytes = 0;
        if (::AVIStreamRead(stream, i, 1, nullptr, 0, &bytes, nullptr) != 0 || bytes <= 0) break;
        std::vector<uint8_t> frame(static_cast<size_t>(bytes));
        if (::AVIStreamRead(stream, i, 1, frame.data(), bytes, &bytes, nullptr) != 0) break;
        frames.push_back(std::move(frame));
      }
      ::AVIStreamRelease(stream);
    }
    ::AVIFileRelease(file);
  }
  ::AVIFileExit();
  return frames;
}

// An uncompressed recording holds the camera's frames as its driver delivered them: each frame
// of the file is, byte for byte, one of the frames the camera gives in the recording's format
// (the road from the driver to the file is lossless). The DirectShow road writes every frame
// the host handed the recording's stream; the sequence capture takes the newest frame at each
// of its ticks.
TEST_P(FeedwrightHostTest, ARecordingHoldsTheCamerasFramesByteForByte) {
  const BackEndCase& c = GetParam();
  CVideoInterface* pVideo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
  const std::wstring path = StartRecording(c, pVideo, L"frames");
  ASSERT_TRUE(QV_Video_IsSaving(pVideo));
  testsupport::PumpMessages(3000);
  const devicehost::HostStatus recording = g_host->Status();
  QV_Video_StopSave(pVideo);
  EXPECT_FALSE(QV_Video_IsSaving(pVideo));
  ASSERT_TRUE(recording.streaming);
  // With the video gone the camera's stream is free for its own frames, in the recording's format.
  QV_Video_Stop(pVideo);
  QV_VideoManager_ReleaseVideoManager();
  const std::vector<std::vector<uint8_t>> camera =
      g_host->DistinctFrames(recording.openFormat, sim::zentra3::FrameSource::kNoisePhases);
  ASSERT_EQ(static_cast<size_t>(sim::zentra3::FrameSource::kNoisePhases), camera.size());

  const std::vector<uint8_t> file = testsupport::ReadWholeFile(path);
  std::string error;
  const auto riff = testsupport::WalkRiff(file, error);
  ASSERT_TRUE(riff.has_value()) << error;
  const testsupport::RiffChunk* hdrl = riff->Child("hdrl");
  const testsupport::RiffChunk* movi = riff->Child("movi");
  ASSERT_TRUE(hdrl && movi && hdrl->Child("avih"));
  const testsupport::RiffChunk* avih = hdrl->Child("avih");
  EXPECT_EQ(static_cast<uint32_t>(kWidth), testsupport::ReadU32(file, avih->dataAt + 32));
  EXPECT_EQ(static_cast<uint32_t>(kHeight), testsupport::ReadU32(file, avih->dataAt + 36));
  const size_t chunks = movi->All("00db").size() + movi->All("00dc").size();
  EXPECT_EQ(chunks, testsupport::ReadU32(file, avih->dataAt + 16)) << "the header's frame count";

  const std::vector<std::vector<uint8_t>> recorded = AviFileFrames(path);
  ASSERT_GE(recorded.size(), 5u);
  EXPECT_EQ(chunks, recorded.size()) << "both readers find the same frames";
  if (c.recordsEveryFrame) {
    // Frames still on their way when the count was read, or when the recording stopped.
    EXPECT_GE(recorded.size() + 2, recording.framesDelivered);
    EXPECT_LE(recorded.size(), recording.framesDelivered + 3);
  }
  for (size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_NE(camera.end(), std::find(camera.begin(), camera.end(), recorded[i])) << "frame " << i;
  }
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  const testsupport::SceneCheck first = testsupport::ReadScene(recorded.front().data(), kWidth, kHeight,
                                                                VideoFrameBuffer::Stride(kWidth), true);
  EXPECT_NEAR(first.tickSpacing, scene.TickSpacing(), 0.5) << "the scene, bottom row first";
  ::DeleteFileW(path.c_str());
}

// A recording plays at the speed it was taken: the frames it holds, at the rate its stream
// header declares, last as long as the recording ran by the wall clock (within 5 %).
TEST_P(FeedwrightHostTest, ARecordingPlaysAtTheSpeedItWasTaken) {
  const BackEndCase& c = GetParam();
  CVideoInterface* pVideo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
  const std::wstring path = StartRecording(c, pVideo, L"speed");
  ASSERT_TRUE(QV_Video_IsSaving(pVideo));
  const ULONGLONG started = ::GetTickCount64();
  testsupport::PumpMessages(10000);
  const double wallSeconds = static_cast<double>(::GetTickCount64() - started) / 1000.0;
  QV_Video_StopSave(pVideo);
  QV_Video_Stop(pVideo);

  const std::vector<uint8_t> file = testsupport::ReadWholeFile(path);
  std::string error;
  const auto riff = testsupport::WalkRiff(file, error);
  ASSERT_TRUE(riff.has_value()) << error;
  const testsupport::RiffChunk* hdrl = riff->Child("hdrl");
  const testsupport::RiffChunk* movi = riff->Child("movi");
  ASSERT_TRUE(hdrl && movi);
  const testsupport::RiffChunk* strl = hdrl->Child("strl");
  ASSERT_TRUE(strl && strl->Child("strh"));
  const uint64_t strh = strl->Child("strh")->dataAt;
  const uint32_t scale = testsupport::ReadU32(file, strh + 20);
  const uint32_t rate = testsupport::ReadU32(file, strh + 24);
  ASSERT_GT(scale, 0u);
  ASSERT_GT(rate, 0u);
  const size_t frames = movi->All("00db").size() + movi->All("00dc").size();
  const double declared = static_cast<double>(rate) / scale;
  const double playSeconds = static_cast<double>(frames) / declared;
  std::printf("recording %s: %zu frames in %.2f s, declared %.3f frames/s, taken at %.3f frames/s\n", c.name,
              frames, wallSeconds, declared, static_cast<double>(frames) / wallSeconds);
  EXPECT_NEAR(playSeconds, wallSeconds, wallSeconds * 0.05)
      << frames << " frames at " << declared << " frames a second";
  ::DeleteFileW(path.c_str());
}

// Two cameras, each served by its own device host and registered under its own name: B-cam
// first, then A-cam.
constexpr std::uint32_t kBCamera = 43;
constexpr std::uint32_t kACamera = 44;

// The friendly names of the video input devices, in the system's device order.
std::vector<std::wstring> VideoInputDeviceNames() {
  std::vector<std::wstring> names;
  ICreateDevEnum* pDevices = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(&pDevices))))
    return names;
  IEnumMoniker* pMonikers = nullptr;
  if (pDevices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &pMonikers, 0) == S_OK) {
    IMoniker* pMoniker = nullptr;
    while (pMonikers->Next(1, &pMoniker, nullptr) == S_OK) {
      IPropertyBag* pBag = nullptr;
      if (SUCCEEDED(pMoniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&pBag)))) {
        VARIANT name;
        ::VariantInit(&name);
        if (SUCCEEDED(pBag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR) names.emplace_back(name.bstrVal);
        ::VariantClear(&name);
        pBag->Release();
      }
      pMoniker->Release();
    }
    pMonikers->Release();
  }
  pDevices->Release();
  return names;
}

const BackEndCase kBackEnds[] = {{"Graphlet", L"DShowDisplay", true, false, true, TRUE},
                                 {"Framelet", L"VFWVideo", false, true, false, FALSE}};

// A test run again in a child process: what the parent passes it.
long ChildCase(const BackEndCase& c, bool replug) {
  const long backEnd = static_cast<long>(std::find_if(std::begin(kBackEnds), std::end(kBackEnds),
                                                      [&](const BackEndCase& k) { return k.name == c.name; }) -
                                         std::begin(kBackEnds));
  return backEnd * 2 + (replug ? 1 : 0);
}

devicehost::Status CameraCommand(devicehost::HostCommand command) {
  return devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, kCamera, command);
}

// The camera unplugged and plugged again under the video: a suite of its own, as its cases
// wait on time limits, recordings and restarts.
class FeedwrightUnplugTest : public FeedwrightHostTest {};

// Live video whose camera is unplugged, stopped, (plugged again and started again,) stopped and
// released: a release that never returns ends the child at the time limit instead of hanging
// the test program.
TEST_P(FeedwrightUnplugTest, ReleaseReturnsAfterAnUnplugUnderLiveVideo) {
  for (const bool replug : {false, true}) {
    SCOPED_TRACE(replug ? "plugged again and started" : "not plugged again");
    EXPECT_EQ(0u, testsupport::RunChildTest("UnplugChild.DISABLED_StopsAndReleasesTheVideo",
                                            ChildCase(GetParam(), replug), 90000));
    // A child cut short may have left the camera unplugged.
    CameraCommand(devicehost::HostCommand::Plug);
    EXPECT_TRUE(g_host->Status().plugged);
  }
}

// The tests the child process runs, on the camera the parent's host serves (a second host for
// the camera would refuse to start).
class UnplugChild : public VideoViewFixture {
protected:
  static void SetUpTestSuite() { ::CoInitialize(nullptr); }
  static void TearDownTestSuite() { ::CoUninitialize(); }
};

TEST_F(UnplugChild, DISABLED_StopsAndReleasesTheVideo) {
  const long value = testsupport::ChildValue();
  const BackEndCase& c = kBackEnds[value / 2];
  const bool replug = (value % 2) != 0;
  CVideoInterface* pVideo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
  ASSERT_TRUE(ShowsScene(20000));
  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommand(devicehost::HostCommand::Unplug));
  testsupport::PumpMessages(1000);
  EXPECT_TRUE(QV_Video_Stop(pVideo));
  if (replug) {
    ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommand(devicehost::HostCommand::Plug));
    testsupport::PumpMessages(1000);
    QV_Video_Start(pVideo, &view_, 0);
    testsupport::PumpMessages(1000);
    QV_Video_Stop(pVideo);
  }
  const ULONGLONG before = ::GetTickCount64();
  QV_Video_Release(pVideo);
  std::printf("Release took %llu ms\n", ::GetTickCount64() - before);
  EXPECT_FALSE(QV_Video_IsInit(pVideo));
}

// The scene in the first frame of a recording that both readers take whole; nothing found when
// either cannot.
testsupport::SceneCheck SceneOfRecording(const std::wstring& path, size_t& frames) {
  const std::vector<uint8_t> file = testsupport::ReadWholeFile(path);
  std::string error;
  const std::vector<std::vector<uint8_t>> recorded = AviFileFrames(path);
  frames = recorded.size();
  if (!testsupport::WalkRiff(file, error).has_value() || recorded.empty()) return {};
  return testsupport::ReadScene(recorded.front().data(), kWidth, kHeight, VideoFrameBuffer::Stride(kWidth), true);
}

// Once the camera is unplugged the video hands out no picture as live; plugged in again, the
// same video started again shows the camera and gives its picture.
TEST_P(FeedwrightUnplugTest, AnUnpluggedCameraGivesNoPictureAndTheVideoStartsAgainOnceItIsBack) {
  const BackEndCase& c = GetParam();
  CVideoInterface* pVideo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
  ASSERT_TRUE(ShowsScene(20000));
  std::vector<BYTE> buffer(VideoFrameBuffer::Size(kWidth, kHeight), 0);
  ASSERT_TRUE(QV_Video_GetImage(pVideo, buffer.data()));

  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommand(devicehost::HostCommand::Unplug));
  testsupport::PumpMessages(1500);
  EXPECT_FALSE(QV_Video_GetImage(pVideo, buffer.data()));
  const std::wstring still = L"C:\\feedwright_unplugged_" + std::wstring(CString(c.name).GetString()) + L".bmp";
  ::DeleteFileW(still.c_str());
  EXPECT_FALSE(QV_Video_SaveBMPFile(pVideo, CString(still.c_str())));
  EXPECT_TRUE(testsupport::ReadWholeFile(still).empty()) << "no still of the last frame";
  EXPECT_TRUE(QV_Video_Stop(pVideo));

  ASSERT_NO_FATAL_FAILURE(PlugAndStartAgain(pVideo));
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  bool gotImage = false;
  for (const ULONGLONG end = ::GetTickCount64() + 10000; !gotImage && ::GetTickCount64() < end;) {
    testsupport::PumpMessages(200);
    gotImage = QV_Video_GetImage(pVideo, buffer.data()) != FALSE;
  }
  ASSERT_TRUE(gotImage);
  const testsupport::SceneCheck delivered =
      testsupport::ReadScene(buffer.data(), kWidth, kHeight, VideoFrameBuffer::Stride(kWidth), true);
  EXPECT_NEAR(delivered.tickSpacing, scene.TickSpacing(), 0.5);
  EXPECT_TRUE(QV_Video_Stop(pVideo));
}

// With the camera unplugged no video is made: the back end says so and the manager hands out
// none; plugged in again, the camera's video is made and shows it.
TEST_P(FeedwrightUnplugTest, NoVideoIsMadeWithoutTheCameraAndOneIsOnceItIsBack) {
  const BackEndCase& c = GetParam();
  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommand(devicehost::HostCommand::Unplug));
  testsupport::PumpMessages(1000);
  CString message;
  CVideoInterface* pVideo = reinterpret_cast<CVideoInterface*>(1);
  {
    DialogDriver driver(20000);
    driver.OnTemplate(IDD_VIDEO_SELECT, [&](DialogHands& hands) {
      const std::vector<CString> offered = hands.ComboTexts(IDC_VIDEO_LIST);
      hands.PickComboEntry(IDC_VIDEO_LIST, offered[0] == c.entry ? 0 : 1);
      hands.Click(IDOK);
    });
    driver.OnCaption(L"Error", [&](DialogHands& hands) {
      message = hands.Text(0xFFFF);  // a message box's text
      hands.Click(IDOK);
    });
    pVideo = QV_VideoManager_GetVideo();
  }
  EXPECT_EQ(nullptr, pVideo);
  EXPECT_EQ(CString(L"Can't Find Devices!"), message);

  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommand(devicehost::HostCommand::Plug));
  testsupport::PumpMessages(1500);
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(c, pVideo));
  EXPECT_TRUE(ShowsScene(20000));
  EXPECT_TRUE(QV_Video_Stop(pVideo));
}

// A host that ended without unplugging its camera (killed) leaves nothing behind once the camera's
// host runs again: DirectShow's chooser, whose list was read while the first host ran, lists
// the camera once.
TEST_P(FeedwrightUnplugTest, TheCameraOfAHostStartedAgainAfterItWasKilledIsListedOnce) {
  const BackEndCase& c = GetParam();
  if (!c.asksForDevice) GTEST_SKIP() << "this back end lists no devices";
  CVideoInterface* pVideo = nullptr;
  {
    DialogDriver driver(20000);
    driver.OnTemplate(IDD_VIDEO_SELECT, [&](DialogHands& hands) {
      const std::vector<CString> offered = hands.ComboTexts(IDC_VIDEO_LIST);
      hands.PickComboEntry(IDC_VIDEO_LIST, offered[0] == c.entry ? 0 : 1);
      hands.Click(IDOK);
    });
    pVideo = QV_VideoManager_GetVideo();
  }
  ASSERT_NE(nullptr, pVideo);
  g_host->Kill();
  delete g_host;
  g_host = nullptr;
  {
    // The new host's plug reaches the video's windows while this thread takes messages, as a
    // program's would.
    std::atomic<bool> started = false;
    std::thread start([&] {
      g_host = new testsupport::RunningHost(testsupport::HostOptions{kCamera});
      started = true;
    });
    while (!started) testsupport::PumpMessages(100);
    start.join();
  }
  ASSERT_TRUE(g_host->Started());
  testsupport::PumpMessages(2000);
  const std::vector<std::wstring> devices = VideoInputDeviceNames();
  EXPECT_EQ(1, std::count(devices.begin(), devices.end(),
                          std::wstring(devicehost::FamilyInfo(devicehost::CameraFamily::Zentra3).friendlyName)));
  std::vector<CString> offered;
  {
    DialogDriver driver(20000);
    driver.OnTemplate(kDeviceChooser, [&](DialogHands& hands) {
      offered = hands.ComboTexts(kChooserList);
      hands.Click(IDOK);
    });
    driver.OnCaption(kFormatFrameCaption, [](DialogHands& hands) { hands.Click(IDOK); });
    EXPECT_TRUE(QV_Video_Start(pVideo, &view_, 0));
  }
  EXPECT_EQ(1u, offered.size()) << "the camera under the name the chooser shows for it";
  EXPECT_TRUE(ShowsScene(20000));
  EXPECT_TRUE(QV_Video_Stop(pVideo));
}

void FeedwrightHostTest::RecordUntilUnplugged(const std::wstring& path, CVideoInterface*& pVideo) {
  ASSERT_NO_FATAL_FAILURE(OpenStartedVideo(GetParam(), pVideo));
  ASSERT_TRUE(ShowsScene(20000));
  ::DeleteFileW(path.c_str());
  RecordTo(pVideo, path);
  ASSERT_TRUE(QV_Video_IsSaving(pVideo));
  testsupport::PumpMessages(2000);
  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommand(devicehost::HostCommand::Unplug));
  testsupport::PumpMessages(1500);
}

void FeedwrightHostTest::PlugAndStartAgain(CVideoInterface* pVideo) {
  ASSERT_EQ(kernel::STATUS_SUCCESS, CameraCommand(devicehost::HostCommand::Plug));
  testsupport::PumpMessages(1500);
  ASSERT_TRUE(QV_Video_Start(pVideo, &view_, 0));
  EXPECT_TRUE(ShowsScene(20000));
}

// A recording cut by an unplug is stopped and readable up to its last frame; with the camera
// back the video starts and records again, and a second record request while that recording
// runs leaves it recording.
TEST_P(FeedwrightUnplugTest, ARecordingCutByAnUnplugStopsAndTheVideoRecordsAgainAfterAReplug) {
  const BackEndCase& c = GetParam();
  CVideoInterface* pVideo = nullptr;
  const std::wstring name = std::wstring(CString(c.name).GetString());
  const std::wstring cut = L"C:\\feedwright_cut_" + name + L".avi";
  const std::wstring again = L"C:\\feedwright_again_" + name + L".avi";
  ::DeleteFileW(again.c_str());
  ASSERT_NO_FATAL_FAILURE(RecordUntilUnplugged(cut, pVideo));
  QV_Video_StopSave(pVideo);
  EXPECT_FALSE(QV_Video_IsSaving(pVideo));
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  size_t frames = 0;
  EXPECT_NEAR(SceneOfRecording(cut, frames).tickSpacing, scene.TickSpacing(), 0.5);
  EXPECT_GE(frames, 3u);
  QV_Video_Stop(pVideo);

  ASSERT_NO_FATAL_FAILURE(PlugAndStartAgain(pVideo));
  RecordTo(pVideo, again);
  ASSERT_TRUE(QV_Video_IsSaving(pVideo));
  testsupport::PumpMessages(1000);
  {
    // Neither back end takes a record request while it records; a record dialog that shows
    // nevertheless is answered with OK, as a person would.
    const DWORD thread = ::GetCurrentThreadId();
    std::thread answer([thread] {
      ::Sleep(3000);
      ::EnumThreadWindows(
          thread,
          [](HWND window, LPARAM) {
            if (::GetDlgItem(window, kRecordPathEdit) != nullptr) ::PostMessageW(window, WM_COMMAND, IDOK, 0);
            return TRUE;
          },
          0);
    });
    QV_Video_SaveVideo(pVideo, CString(cut.c_str()));
    answer.join();
  }
  EXPECT_TRUE(QV_Video_IsSaving(pVideo)) << "the first recording runs on";
  testsupport::PumpMessages(1500);
  QV_Video_StopSave(pVideo);
  EXPECT_FALSE(QV_Video_IsSaving(pVideo));
  EXPECT_NEAR(SceneOfRecording(again, frames).tickSpacing, scene.TickSpacing(), 0.5);
  EXPECT_GE(frames, 5u);
  QV_Video_Stop(pVideo);
  ::DeleteFileW(cut.c_str());
  ::DeleteFileW(again.c_str());
}

// A recording cut by an unplug and never stopped by StopSave has ended once the video is started
// again on the camera plugged in again: its file keeps what it held and nothing records.
TEST_P(FeedwrightUnplugTest, ARecordingCutByAnUnplugIsKeptWhenTheVideoStartsAgain) {
  const BackEndCase& c = GetParam();
  CVideoInterface* pVideo = nullptr;
  const std::wstring cut = L"C:\\feedwright_kept_" + std::wstring(CString(c.name).GetString()) + L".avi";
  ASSERT_NO_FATAL_FAILURE(RecordUntilUnplugged(cut, pVideo));
  QV_Video_Stop(pVideo);
  ASSERT_NO_FATAL_FAILURE(PlugAndStartAgain(pVideo));
  EXPECT_FALSE(QV_Video_IsSaving(pVideo));
  testsupport::PumpMessages(1000);
  size_t frames = 0;
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  EXPECT_NEAR(SceneOfRecording(cut, frames).tickSpacing, scene.TickSpacing(), 0.5);
  EXPECT_GE(frames, 3u);
  QV_Video_Stop(pVideo);
  ::DeleteFileW(cut.c_str());
}


// Whether the camera's host has its stream open, waiting up to the time given for it to be so.
bool Streams(const testsupport::RunningHost& host, DWORD waitMs) {
  for (const ULONGLONG end = ::GetTickCount64() + waitMs;; ::Sleep(100)) {
    if (host.Status().streaming) return true;
    if (::GetTickCount64() >= end) return false;
  }
}

class NamedCamerasTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ::CoInitialize(nullptr);
    g_bCam = new testsupport::RunningHost(testsupport::HostOptions{.camera = kBCamera, .name = L"B-cam"});
    g_aCam = new testsupport::RunningHost(testsupport::HostOptions{.camera = kACamera, .name = L"A-cam"});
  }
  static void TearDownTestSuite() {
    delete g_aCam;
    delete g_bCam;
    g_aCam = g_bCam = nullptr;
    ::CoUninitialize();
  }

  static inline testsupport::RunningHost* g_bCam = nullptr;
  static inline testsupport::RunningHost* g_aCam = nullptr;
  VideoConfigTable table_;
};

// The chooser lists the names sorted, so its first entry is the second device: the entry picked
// is the camera that streams and names the video, whatever the device order.
TEST_F(NamedCamerasTest, TheChoosersEntryIsTheCameraThatStreams) {
  ASSERT_TRUE(g_bCam->Started());
  ASSERT_TRUE(g_aCam->Started());
  ASSERT_EQ((std::vector<std::wstring>{L"B-cam", L"A-cam"}), VideoInputDeviceNames()) << "the device order";
  table_.SetRows({L"Graphlet_EN 1.4.0.1"});
  const struct {
    int entry;
    const wchar_t* name;
    const testsupport::RunningHost* streaming;
    const testsupport::RunningHost* idle;
  } picks[] = {{0, L"A-cam", g_aCam, g_bCam}, {1, L"B-cam", g_bCam, g_aCam}};
  for (const auto& pick : picks) {
    SCOPED_TRACE(testing::Message() << "entry " << pick.entry);
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), L"Named cameras view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                              20, kWidth + 16, kHeight + 39, nullptr, nullptr));
    QV_VideoManager_InitVideoManager();
    CVideoInterface* pVideo = nullptr;
    {
      DialogDriver driver(20000);
      driver.OnTemplate(IDD_VIDEO_SELECT, [](DialogHands& hands) { hands.Click(IDOK); });
      pVideo = QV_VideoManager_GetVideo();
    }
    ASSERT_NE(nullptr, pVideo);
    std::vector<CString> offered;
    {
      DialogDriver driver(20000);
      driver.OnTemplate(kDeviceChooser, [&](DialogHands& hands) {
        offered = hands.ComboTexts(kChooserList);
        hands.PickComboEntry(kChooserList, pick.entry);
        hands.Click(IDOK);
      });
      driver.OnCaption(kFormatFrameCaption, [](DialogHands& hands) { hands.Click(IDOK); });
      EXPECT_TRUE(QV_Video_Start(pVideo, &view, 0));
    }
    EXPECT_EQ((std::vector<CString>{L"A-cam", L"B-cam"}), offered);
    EXPECT_EQ(CString(pick.name), QV_Video_GetDeviceName(pVideo));
    EXPECT_TRUE(Streams(*pick.streaming, 10000));
    EXPECT_FALSE(Streams(*pick.idle, 0));
    QV_Video_Stop(pVideo);
    QV_VideoManager_ReleaseVideoManager();
    view.DestroyWindow();
  }
}

std::string BackEndName(const ::testing::TestParamInfo<BackEndCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(BackEnds, FeedwrightHostTest, ::testing::ValuesIn(kBackEnds), BackEndName);
INSTANTIATE_TEST_SUITE_P(BackEnds, FeedwrightUnplugTest, ::testing::ValuesIn(kBackEnds), BackEndName);

}  // namespace
