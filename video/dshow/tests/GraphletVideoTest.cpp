// The video object on test cameras: made through the exports, started through the device
// chooser, paused, resumed, stopped and released; the settings and recording dialogs' choices
// reaching the capture settings; stills that fail write nothing; the device list kept for the
// videos that stay.
#include "video/dshow/Graphlet.h"

#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>

#include <windowsx.h>

#include <memory>
#include <string>
#include <vector>

#include "resource.h"
#include "video/dshow/AdminDShow.h"
#include "video/dshow/DeviceChooser.h"
#include "video/dshow/DeviceObserver.h"
#include "video/dshow/GraphletExports.h"
#include "video/dshow/GraphletHooks.h"
#include "video/dshow/SelVidioDlg.h"
#include "video/dshow/VideoDevices.h"
#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/DialogScripts.h"
#include "video/dshow/tests/TestDevices.h"
#include "video/dshow/tests/support/TestRegistration.h"

using namespace dshowtest;
using testfilters::DeviceRegistration;

namespace {

constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;

// Notes the view's WM_LBUTTONDOWN messages (their lParam) while it lives, through a subclass.
class ViewClicks {
 public:
  // A window procedure gets no object pointer, so the list and the previous procedure are kept in
  // statics as well. That allows one recorder at a time, and the list must outlive it.
  ViewClicks(HWND hView, std::vector<LPARAM>* clicks) : m_hView(hView) {
    s_clicks = clicks;
    m_previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    s_previous = m_previous;
  }
  // The window gets its old procedure back before the list is let go, so no message is noted into
  // a list that may be gone.
  ~ViewClicks() {
    ::SetWindowLongPtrW(m_hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    s_clicks = nullptr;
  }

 private:
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Windows sets MK_LBUTTON in wParam when the system itself reports a press. Asking for 0
    // therefore picks out the forwarded message, and a press landing directly on the view would
    // not be counted.
    if (message == WM_LBUTTONDOWN && s_clicks != nullptr && wParam == 0) s_clicks->push_back(lParam);
    return ::CallWindowProcW(s_previous, hWnd, message, wParam, lParam);
  }
  static inline std::vector<LPARAM>* s_clicks = nullptr;
  static inline WNDPROC s_previous = nullptr;
  HWND m_hView;
  WNDPROC m_previous;
};

// The library's hooks on the test's thread, as its load installs them.
struct HooksInstalled {
  // The module handle is the test program's own, because the video code is called directly here
  // and not through a loaded library.
  HooksInstalled() { graphlet::InstallHooks(::GetModuleHandleW(nullptr)); }
  ~HooksInstalled() { graphlet::RemoveHooks(); }
};

// A video's administrator, reached through the object itself.
CAdminDShow* AdminOf(CVideoInterface* pVideo) { return static_cast<Graphlet*>(pVideo)->GetAdmin(); }

// Each test gets a view, a manager and a chooser that the test controls, but no camera. Cameras
// come only with RegisterCameras, which leaves the first test free to run without a device.
class GraphletVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device list is shared by the whole process. It is dropped here and again at the end, so
    // that cameras of one test do not show up in another.
    DestroyDeviceList();
    SetChooserPosition(-1);
    // The chooser is a process-wide setting too, so the previous one is kept and put back in
    // TearDown.
    m_pfnPrevious = SetDeviceChooser(ChooseDevicePosition);
    // The rectangle starts as the wanted client area and is widened by the border and caption, so
    // the view ends up with 400 x 300 inside.
    RECT rect = {0, 0, kViewWidth, kViewHeight};
    ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), L"Graphlet view", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                                20, 20, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr));
    m_pManager = QV_Graphlet_CreateManager();
  }
  void TearDown() override {
    // The manager goes first because it deletes its videos, and a running video has its renderer
    // window inside m_view. The cameras are members and are unregistered only after TearDown, when
    // the device list is already gone.
    QV_Graphlet_Delete(m_pManager);
    m_view.DestroyWindow();
    SetDeviceChooser(m_pfnPrevious);
    SetChooserPosition(-1);
    DestroyDeviceList();
  }

  void RegisterCameras() {
    // B-cam is registered first although A-cam is the chooser's first entry. Picking by position
    // thus shows that the list's order is used and not the order of registration.
    m_bcam = std::make_unique<DeviceRegistration>(CLSID_VideoInputDeviceCategory, CLSID_TestCameraB, L"B-cam",
                                                  L"graphlet video 1", [] { return MakeUsbCamera(CLSID_TestCameraB); });
    m_acam = std::make_unique<DeviceRegistration>(CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"A-cam",
                                                  L"graphlet video 2", [] { return MakeUsbCamera(CLSID_TestCameraA); });
    ASSERT_TRUE(m_bcam->Registered() && m_acam->Registered());
  }

  // A new video of the manager, started on the chooser's first entry (A-cam).
  CVideoInterface* StartedVideo() {
    CVideoInterface* pVideo = QV_Graphlet_GetVideo(m_pManager);
    if (pVideo == nullptr) return nullptr;
    // This recorder ends with the function, so one made later in a test starts empty and does not
    // count the chooser answered here.
    CPersonRecorder person;
    person.QueueDialogResult(IDOK);
    // An ASSERT cannot be used in a function that returns a value. If the start fails, the test is
    // marked as failed but still gets the video back.
    EXPECT_TRUE(pVideo->Start(&m_view, 0));
    return pVideo;
  }

  // -1 stands for a video without an administrator or without a graph, so the state can be asked
  // after a release too.
  static int GraphState(CVideoInterface* pVideo) {
    CAdminDShow* pAdmin = AdminOf(pVideo);
    return pAdmin != nullptr && pAdmin->GetCurrentGraph() != nullptr ? pAdmin->GetCurrentGraph()->GetState() : -1;
  }

  CWnd m_view;
  CVideoArray* m_pManager = nullptr;
  std::unique_ptr<DeviceRegistration> m_bcam, m_acam;

 private:
  PFN_DEVICE_CHOOSER m_pfnPrevious = nullptr;
};

TEST_F(GraphletVideoTest, WithoutADeviceGetVideoTellsThePersonAndGivesNothing) {
  CPersonRecorder person;
  EXPECT_EQ(QV_Graphlet_GetVideo(m_pManager), nullptr);
  EXPECT_EQ(m_pManager->GetSize(), 0);
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, L"找不到设备！");
  EXPECT_EQ(person.GetPrompts()[0].strCaption, L"Error");
  EXPECT_EQ(person.GetPrompts()[0].nType, UINT{MB_OK});
  EXPECT_EQ(QV_Graphlet_GetVideo(nullptr), nullptr);
}

TEST_F(GraphletVideoTest, NewVideoIsInitialisedAt640By480UntilItStarts) {
  RegisterCameras();
  CVideoInterface* pVideo = QV_Graphlet_GetVideo(m_pManager);
  ASSERT_NE(pVideo, nullptr);
  ASSERT_EQ(m_pManager->GetSize(), 1);
  EXPECT_EQ(m_pManager->GetAt(0), pVideo);
  EXPECT_TRUE(pVideo->IsInit());
  EXPECT_FALSE(pVideo->IsStart());
  EXPECT_EQ(pVideo->GetWidth(), 640);
  EXPECT_EQ(pVideo->GetHeight(), 480);
  // "DirectShow" is the name before a camera has been chosen. After a start the name is that of
  // the camera, as in the tests below.
  EXPECT_EQ(pVideo->GetDeviceName(), L"DirectShow");
  EXPECT_EQ(pVideo->GetPanintMode(), 0);
  EXPECT_EQ(pVideo->GetColorKey(), COLORREF{0x00100010});
  EXPECT_EQ(pVideo->GetTimes(), 1.0);
  // Not started: no picture, the caller's buffer as it was.
  std::vector<BYTE> buffer(VideoFrameBuffer::Size(640, 480), 0x5A);
  // The buffer holds 640 * 480 * 3 = 921600 bytes, all 0x5A, so even a partly copied picture would
  // be noticed.
  EXPECT_FALSE(pVideo->GetImage(buffer.data()));
  EXPECT_EQ(buffer, std::vector<BYTE>(buffer.size(), 0x5A));
  EXPECT_FALSE(pVideo->SaveBMPFile(L"C:\\never.bmp"));
  // Stop and Pause answer FALSE when the video is not started, so FALSE here means that there was
  // nothing to do.
  EXPECT_FALSE(pVideo->Stop());
  EXPECT_FALSE(pVideo->Pause(TRUE));
}

TEST_F(GraphletVideoTest, StartShowsTheChooserAndStartsTheChosenCamera) {
  RegisterCameras();
  CVideoInterface* pVideo = QV_Graphlet_GetVideo(m_pManager);
  ASSERT_NE(pVideo, nullptr);
  // The driver answers the real dialog. No recorder is alive during this start, because its queued
  // results would take the place of the dialog and the list would never be used.
  testsupport::DialogDriver driver;
  std::vector<CString> shown;
  // The answer must be in place before Start, which does not return until the modal dialog closes.
  // Index 1 is the second entry, and the name checked below shows that it is B-cam.
  driver.OnTemplate(IDD_SELECT_DEVICE, [&](testsupport::DialogHands& hands) {
    ::SendMessageW(hands.Item(IDC_DEVICE_LIST), CB_SETCURSEL, 1, 0);
    hands.Click(IDOK);
  });
  ASSERT_TRUE(pVideo->Start(&m_view, 1));
  EXPECT_TRUE(pVideo->IsStart());
  EXPECT_FALSE(pVideo->IsPause());
  EXPECT_EQ(pVideo->GetDeviceName(), L"B-cam");
  EXPECT_EQ(pVideo->GetWidth(), 640);
  EXPECT_EQ(pVideo->GetHeight(), 480);
  EXPECT_EQ(GraphState(pVideo), GRAPH_RUNNING);
  // Started already: nothing asked, nothing changed.
  CPersonRecorder person;
  EXPECT_TRUE(pVideo->Start(&m_view, 0));
  EXPECT_TRUE(person.GetDialogs().empty());
}

TEST_F(GraphletVideoTest, CancelledChooserLeavesTheVideoStoppedAndAsksAgain) {
  RegisterCameras();
  CVideoInterface* pVideo = QV_Graphlet_GetVideo(m_pManager);
  ASSERT_NE(pVideo, nullptr);
  CPersonRecorder person;
  person.QueueDialogResult(IDCANCEL);
  EXPECT_FALSE(pVideo->Start(&m_view, 0));
  EXPECT_FALSE(pVideo->IsStart());
  EXPECT_EQ(pVideo->GetDeviceName(), L"DirectShow");
  // A cancelled chooser leaves no device remembered, so the next start has to ask again. The two
  // dialogs counted below are the cancelled one and this one.
  person.QueueDialogResult(IDOK);
  EXPECT_TRUE(pVideo->Start(&m_view, 0));
  ASSERT_EQ(person.GetDialogs().size(), 2u);
  EXPECT_EQ(pVideo->GetDeviceName(), L"A-cam");
}

TEST_F(GraphletVideoTest, PauseFreezesAndStartResumesTheSameGraphWithoutTheChooser) {
  RegisterCameras();
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  // The graph's address is kept so that the resume can be told from a rebuild, which the state
  // alone would not show.
  CDXGraph* pGraph = AdminOf(pVideo)->GetCurrentGraph();
  EXPECT_TRUE(pVideo->Pause(FALSE));  // the argument is not used
  EXPECT_FALSE(pVideo->IsStart());
  EXPECT_TRUE(pVideo->IsPause());
  EXPECT_EQ(GraphState(pVideo), GRAPH_PAUSED);
  // Paused counts as not started.
  EXPECT_FALSE(pVideo->Stop());
  EXPECT_FALSE(pVideo->Pause(TRUE));
  CPersonRecorder person;
  EXPECT_TRUE(pVideo->Start(&m_view, 0));
  EXPECT_TRUE(person.GetDialogs().empty());
  EXPECT_TRUE(pVideo->IsStart());
  EXPECT_FALSE(pVideo->IsPause());
  EXPECT_EQ(AdminOf(pVideo)->GetCurrentGraph(), pGraph);
  EXPECT_EQ(GraphState(pVideo), GRAPH_RUNNING);
  // Stopping keeps the graph: its state below is stopped and not -1. The device is remembered as
  // well, so the next start runs without the chooser.
  EXPECT_TRUE(pVideo->Stop());
  EXPECT_FALSE(pVideo->IsStart());
  EXPECT_EQ(GraphState(pVideo), GRAPH_STOPPED);
  EXPECT_TRUE(pVideo->Start(&m_view, 0));
  EXPECT_EQ(GraphState(pVideo), GRAPH_RUNNING);
  EXPECT_TRUE(person.GetDialogs().empty());
}

TEST_F(GraphletVideoTest, ReleasedVideoAnswersEverySlotWithoutItsAdministrator) {
  RegisterCameras();
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  // Release takes away the administrator and the renderer window but not the object itself. The
  // pointer stays valid, and the manager still deletes the video in TearDown.
  pVideo->Release();
  EXPECT_FALSE(pVideo->IsInit());
  EXPECT_EQ(AdminOf(pVideo), nullptr);
  EXPECT_EQ(::GetWindow(m_view.GetSafeHwnd(), GW_CHILD), nullptr);
  std::vector<BYTE> buffer(VideoFrameBuffer::Size(640, 480), 0x5A);
  EXPECT_FALSE(pVideo->GetImage(buffer.data()));
  EXPECT_FALSE(pVideo->SaveBMPFile(L"C:\\never.bmp"));
  EXPECT_FALSE(pVideo->SaveJPGFile(L"C:\\never.jpg"));
  EXPECT_FALSE(pVideo->Stop());
  EXPECT_FALSE(pVideo->Pause(TRUE));
  // FullScreen returns nothing to check. The call is here to show that it gets by without an
  // administrator.
  pVideo->FullScreen(TRUE);
  // The recorder would note the settings and recording dialogs, so an empty list proves that
  // neither call got as far as showing one.
  CPersonRecorder person;
  pVideo->VideoSetting();
  pVideo->SaveVideo(L"C:\\never.avi");
  pVideo->StopSave();
  EXPECT_TRUE(person.GetDialogs().empty());
  EXPECT_FALSE(pVideo->IsSaving());
  EXPECT_EQ(::GetFileAttributesW(L"C:\\never.bmp"), INVALID_FILE_ATTRIBUTES);
}

// A still that cannot be had leaves no file for the host to take as a picture.
TEST_F(GraphletVideoTest, SaveJPGFileWithoutAStillIsFalseAndWritesNothing) {
  RegisterCameras();
  CVideoInterface* pVideo = QV_Graphlet_GetVideo(m_pManager);
  ASSERT_NE(pVideo, nullptr);
  const wchar_t* path = L"C:\\graphlet_no_still.jpg";
  ::DeleteFileW(path);
  // The video was made but never started, so there is no frame to save. Any file from an earlier
  // run was deleted above, so a file found below could only come from this call.
  EXPECT_FALSE(pVideo->SaveJPGFile(path));
  EXPECT_EQ(::GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
}

TEST_F(GraphletVideoTest, FullScreenIsLeftWithEscape) {
  RegisterCameras();
  // The hooks must be in place on this thread before Escape is sent. The next test presses no key
  // and does without them.
  HooksInstalled hooks;
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  IVideoWindow* pWindow = AdminOf(pVideo)->GetVideoWindow();
  ASSERT_NE(pWindow, nullptr);
  // The variable starts with the opposite of the value expected, so a call that left it untouched
  // could not pass.
  long mode = OAFALSE;
  pVideo->FullScreen(TRUE);
  ASSERT_EQ(pWindow->get_FullScreenMode(&mode), S_OK);
  EXPECT_EQ(mode, OATRUE);
  EXPECT_FALSE(pVideo->IsFullScreen());
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, keys, sizeof(INPUT));
  // SendInput only puts the key press and release into the system's queue. Messages have to be
  // pumped before the mode is read, or the key would not have been handled yet.
  testsupport::PumpMessages(200);
  ASSERT_EQ(pWindow->get_FullScreenMode(&mode), S_OK);
  EXPECT_EQ(mode, OAFALSE);
}

TEST_F(GraphletVideoTest, FullScreenIsNotEnteredWhilePausedOrWithFalse) {
  RegisterCameras();
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  IVideoWindow* pWindow = AdminOf(pVideo)->GetVideoWindow();
  ASSERT_NE(pWindow, nullptr);
  long mode = OATRUE;
  pVideo->FullScreen(FALSE);
  pWindow->get_FullScreenMode(&mode);
  EXPECT_EQ(mode, OAFALSE);
  // A paused video counts as not started, and full screen is refused for that reason even though a
  // graph and a video window exist.
  pVideo->Pause(TRUE);
  pVideo->FullScreen(TRUE);
  pWindow->get_FullScreenMode(&mode);
  EXPECT_EQ(mode, OAFALSE);
}

// The renderer's window is a child of the view; a click on it reaches the view once, in the
// view's coordinates.
TEST_F(GraphletVideoTest, ClickOnTheRendererWindowReachesTheView) {
  RegisterCameras();
  HooksInstalled hooks;
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  const HWND hRenderer = ::GetWindow(m_view.GetSafeHwnd(), GW_CHILD);
  ASSERT_NE(hRenderer, nullptr);
  ::SetForegroundWindow(m_view.GetSafeHwnd());
  testsupport::PumpMessages(100);
  // Declared before the recorder, so it is destroyed after it and the recorder never writes to a
  // list that is gone.
  std::vector<LPARAM> clicks;
  ViewClicks recorder(m_view.GetSafeHwnd(), &clicks);
  // The point is in the view's client coordinates and is turned into screen coordinates for the
  // cursor. The forwarded click must come back as 37 and 23, not as the screen position.
  POINT pt = {37, 23};
  ::ClientToScreen(m_view.GetSafeHwnd(), &pt);
  ::SetCursorPos(pt.x, pt.y);
  testsupport::PumpMessages(50);
  // This makes sure that the renderer lies under the cursor. If the view were hit directly, the
  // click would not have to be forwarded at all.
  ASSERT_EQ(::WindowFromPoint(pt), hRenderer);
  // The events carry no movement, so the press and release happen where the cursor was just
  // placed.
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, inputs, sizeof(INPUT));
  testsupport::PumpMessages(200);
  // More than one entry would mean that the same click was forwarded twice. The entry is also read
  // below, so the count is asserted.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(clicks[0]), 37);
  EXPECT_EQ(GET_Y_LPARAM(clicks[0]), 23);
  EXPECT_EQ(::GetClassLongPtrW(hRenderer, GCLP_HCURSOR), ::GetClassLongPtrW(m_view.GetSafeHwnd(), GCLP_HCURSOR));
}

// Each administrator hears plug events through the one device list: deleting one video must
// not take the list from the others.
TEST_F(GraphletVideoTest, VideosThatStayKeepHearingArrivals) {
  RegisterCameras();
  CVideoInterface* pFirst = QV_Graphlet_GetVideo(m_pManager);
  CVideoInterface* pSecond = QV_Graphlet_GetVideo(m_pManager);
  ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
  // The video is taken out of the array before it is deleted, because the manager deletes whatever
  // is still in the array and would otherwise delete it a second time.
  m_pManager->RemoveAt(0);
  delete pFirst;
  DeviceRegistration ccam(CLSID_VideoInputDeviceCategory, CLSID_TestCameraC, L"C-cam", L"graphlet video 3",
                          [] { return MakeUsbCamera(CLSID_TestCameraC); });
  ASSERT_TRUE(ccam.Registered());
  // The arrival is handed straight to the device list, with the camera's display name and the
  // list's own observer, so the test does not have to wait for a notification from the system.
  GetDeviceList()->ReceiveMessage(DEVICE_ARRIVED, const_cast<wchar_t*>(ccam.DisplayName().c_str()),
                                  static_cast<CMsgStation*>(GetDeviceList()->GetObserver()));
  const CArray<CString>& names = AdminOf(pSecond)->GetDeviceNames();
  // Two cameras were there before and the arrival adds one, so the new name is expected at index
  // 2.
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(names[2], L"C-cam");
}

// The dialogs pick a compressor by its text in the list.
void PickCompressor(testsupport::DialogHands& hands, const wchar_t* text) {
  const HWND hCombo = hands.Item(IDC_COMPRESSOR_LIST);
  // A start index of -1 searches the list from its first entry, and the whole text has to match,
  // not only its beginning.
  const LRESULT index = ::SendMessageW(hCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  // A failed ASSERT leaves only this function, and the dialog script goes on. After it, the
  // selection is followed by a CBN_SELCHANGE sent by hand, because CB_SETCURSEL does not notify
  // the dialog and the choice would go unnoticed.
  ASSERT_NE(index, CB_ERR) << "no compressor " << text;
  ::SendMessageW(hCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(hands.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_COMPRESSOR_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hCombo));
}

class GraphletSettingsTest : public GraphletVideoTest {
 protected:
  void SetUp() override {
    // The base class goes first: it drops the old device list and makes the manager before any
    // device is registered.
    GraphletVideoTest::SetUp();
    RegisterCameras();
    // The filter behind the codec is the same test camera as elsewhere. What these tests use is
    // its name in the compressor category.
    m_codec = std::make_unique<DeviceRegistration>(CLSID_VideoCompressorCategory, CLSID_TestOther, L"Test Codec",
                                                   L"graphlet codec", [] { return MakeUsbCamera(CLSID_TestOther); });
    ASSERT_TRUE(m_codec->Registered());
  }
  std::unique_ptr<DeviceRegistration> m_codec;
};

TEST_F(GraphletSettingsTest, SettingsClosedWithTheCloseBoxAppliesOnlyTheCompressor) {
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  // The reference belongs to the administrator and is good only as long as that one lives. It
  // holds here because closing the settings does not replace the administrator.
  CLiveCapture& settings = AdminOf(pVideo)->GetCaptureSettings();
  const CString strRecordPath = settings.m_strRecordPath;
  CDXGraph* pGraph = AdminOf(pVideo)->GetCurrentGraph();
  testsupport::DialogDriver driver;
  driver.OnTemplate(IDD_VIDEO_SETTINGS, [](testsupport::DialogHands& hands) {
    PickCompressor(hands, L"Test Codec");
    hands.Close();
  });
  pVideo->VideoSetting();
  // The compressor is taken although the dialog was closed and not confirmed. The recording dialog
  // differs: cancelling it takes nothing.
  EXPECT_EQ(settings.m_strCompressor, L"Test Codec");
  EXPECT_EQ(settings.m_strRecordPath, strRecordPath);
  EXPECT_EQ(AdminOf(pVideo)->GetCurrentGraph(), pGraph);
  EXPECT_TRUE(pVideo->IsStart());
}

TEST_F(GraphletSettingsTest, SettingsVideoSaveSetsTheRecordingPath) {
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  testsupport::DialogDriver driver;
  // The click opens the Save As dialog while the settings dialog is still up, so both answers must
  // be registered before VideoSetting is called.
  driver.OnTemplate(IDD_VIDEO_SETTINGS, [](testsupport::DialogHands& hands) { hands.Click(IDC_VIDEO_SAVE); });
  graphlettest::AnswerSaveAs(driver, L"保存视频", L"C:\\clips\\settings.avi");
  pVideo->VideoSetting();
  EXPECT_EQ(AdminOf(pVideo)->GetCaptureSettings().m_strRecordPath, L"C:\\clips\\settings.avi");
  EXPECT_TRUE(AdminOf(pVideo)->GetCaptureSettings().m_strCompressor.IsEmpty());
}

// The stream format throws the administrator away and starts again on the remembered device,
// without the chooser.
TEST_F(GraphletSettingsTest, StreamFormatRebuildsOnTheRememberedDevice) {
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  testsupport::DialogDriver driver;
  driver.OnTemplate(IDD_VIDEO_SETTINGS, [](testsupport::DialogHands& hands) {
    PickCompressor(hands, L"Test Codec");
    hands.Click(IDC_STREAM_FORMAT);
  });
  CPersonRecorder person;
  // This result lets the dialog really run, so the driver can work its controls while the recorder
  // still notes it. Made after StartedVideo, the recorder does not see that start's chooser, and a
  // second entry would mean that the rebuild had asked again.
  person.QueueDialogResult(CPersonRecorder::kRunDialog);
  pVideo->VideoSetting();
  // The administrator is fetched anew each time, since the one from before the dialog has been
  // replaced.
  ASSERT_NE(AdminOf(pVideo), nullptr);
  EXPECT_TRUE(pVideo->IsStart());
  EXPECT_EQ(pVideo->GetDeviceName(), L"A-cam");
  EXPECT_EQ(GraphState(pVideo), GRAPH_RUNNING);
  // Only the settings dialog was asked; the chooser was not.
  ASSERT_EQ(person.GetDialogs().size(), 1u);
  EXPECT_EQ(person.GetDialogs()[0].nIDTemplate, UINT{IDD_VIDEO_SETTINGS});
  // The compressor picked in the dialog is found in the new administrator's settings, so it was
  // carried across the rebuild.
  EXPECT_EQ(AdminOf(pVideo)->GetCaptureSettings().m_strCompressor, L"Test Codec");
}

TEST_F(GraphletSettingsTest, RecordDialogOffersNoCompressionFirstAndTheFallbackPath) {
  CVideoInterface* pVideo = StartedVideo();
  ASSERT_NE(pVideo, nullptr);
  CLiveCapture& settings = AdminOf(pVideo)->GetCaptureSettings();
  // A compressor is set beforehand to show that the dialog does not preselect it: the list still
  // opens on the entry for no compression.
  settings.m_strCompressor = L"Test Codec";
  testsupport::DialogDriver driver;
  CString shownPath, firstEntry, selected;
  driver.OnTemplate(IDD_RECORD, [&](testsupport::DialogHands& hands) {
    // The texts are read before anything is clicked, because browsing puts a new path into the
    // field.
    shownPath = hands.Text(IDC_RECORD_PATH);
    firstEntry = hands.ComboTexts(IDC_COMPRESSOR_LIST).front();
    selected = hands.Text(IDC_COMPRESSOR_LIST);
    hands.Click(IDC_RECORD_BROWSE);
    hands.Click(IDOK);
  });
  graphlettest::AnswerSaveAs(driver, L"视频文件", L"C:\\clips\\record.avi");
  // A path without a folder fails the name test: the last recording path is offered.
  pVideo->SaveVideo(L"video.avi");
  EXPECT_EQ(shownPath, L"c:\\Capture.avi");
  EXPECT_EQ(firstEntry, L"无压缩");
  EXPECT_EQ(selected, L"无压缩");
  // No compression clears the compressor chosen before.
  EXPECT_TRUE(settings.m_strCompressor.IsEmpty());
  EXPECT_EQ(settings.m_strRecordPath, L"C:\\clips\\record.avi");
  pVideo->StopSave();

  // The path chosen is offered the next time.
  driver.OnTemplate(IDD_RECORD, [&](testsupport::DialogHands& hands) {
    shownPath = hands.Text(IDC_RECORD_PATH);
    PickCompressor(hands, L"Test Codec");
    hands.Click(IDCANCEL);
  });
  // "c:\\" has a folder but no file name, so it is not offered either. The path chosen in the
  // first round appears instead, which shows that it was remembered.
  pVideo->SaveVideo(L"c:\\");
  EXPECT_EQ(shownPath, L"C:\\clips\\record.avi");
  // Cancelled: nothing taken.
  EXPECT_TRUE(settings.m_strCompressor.IsEmpty());
  // Cancelling also starts no recording, although a compressor had been picked and a valid path
  // was shown.
  EXPECT_FALSE(pVideo->IsSaving());
}

}  // namespace
