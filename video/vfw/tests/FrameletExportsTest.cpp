// Framelet's exports: module and manager names, NULL handles, and a manager's GetVideo with and
// without a device.
#include "video/vfw/tests/FrameletFixture.h"

#include "testsupport/DialogDriver.h"
#include "video/interface/tests/VideoCallCases.h"

namespace {

// The names are asked for twice before the size is checked, so an array that grew with each call
// would hold 2 entries and fail here.
TEST_F(FrameletTest, ModuleAndManagerNames) {
  CStringArray* names = QV_VFWVideo_GetModuleNames();
  ASSERT_NE(nullptr, names);
  EXPECT_EQ(names, QV_VFWVideo_GetModuleNames()) << "one array, owned by the library";
  ASSERT_EQ(1, names->GetSize()) << "emptied before the name is added";
  EXPECT_EQ(CString(L"Framelet_EN 1.3.0.1"), names->GetAt(0));
  EXPECT_EQ(CString(L"VFWVideo"), QV_VFWVideo_GetManagerName(manager_));
  EXPECT_EQ(CString(), QV_VFWVideo_GetManagerName(nullptr));
}

// The library's wrappers, called as the shared table of wrapper cases calls them.
struct FrameletCalls {
  // Each member hands its arguments unchanged to the export of the same name, null handles
  // included, so a failing case points at the export rather than at this layer.
  BOOL Init(CVideoInterface* p) const { return QV_VFWVideo_Init(p); }
  BOOL Start(CVideoInterface* p, CWnd* v, int m) const { return QV_VFWVideo_Start(p, v, m); }
  BOOL Stop(CVideoInterface* p) const { return QV_VFWVideo_Stop(p); }
  BOOL GetImage(CVideoInterface* p, BYTE* b) const { return QV_VFWVideo_GetImage(p, b); }
  void Release(CVideoInterface* p) const { QV_VFWVideo_Release(p); }
  BOOL SaveBMPFile(CVideoInterface* p, CString s) const { return QV_VFWVideo_SaveBMPFile(p, s); }
  BOOL SaveJPGFile(CVideoInterface* p, CString s) const { return QV_VFWVideo_SaveJPGFile(p, s); }
  BOOL Pause(CVideoInterface* p, BOOL b) const { return QV_VFWVideo_Pause(p, b); }
  void FullScreen(CVideoInterface* p, BOOL b) const { QV_VFWVideo_FullScreen(p, b); }
  void VideoSetting(CVideoInterface* p) const { QV_VFWVideo_VideoSetting(p); }
  int GetPanintMode(CVideoInterface* p) const { return QV_VFWVideo_GetPanintMode(p); }
  void VedeoScroll(CVideoInterface* p, double x, double y) const { QV_VFWVideo_VedeoScroll(p, x, y); }
  COLORREF GetColorKey(CVideoInterface* p) const { return QV_VFWVideo_GetColorKey(p); }
  void SaveVideo(CVideoInterface* p, CString s) const { QV_VFWVideo_SaveVideo(p, s); }
  void StopSave(CVideoInterface* p) const { QV_VFWVideo_StopSave(p); }
  CString GetDeviceName(CVideoInterface* p) const { return QV_VFWVideo_GetDeviceName(p); }
  int GetWidth(CVideoInterface* p) const { return QV_VFWVideo_GetWidth(p); }
  int GetHeight(CVideoInterface* p) const { return QV_VFWVideo_GetHeight(p); }
  BOOL IsInit(CVideoInterface* p) const { return QV_VFWVideo_IsInit(p); }
  BOOL IsStart(CVideoInterface* p) const { return QV_VFWVideo_IsStart(p); }
  BOOL IsPause(CVideoInterface* p) const { return QV_VFWVideo_IsPause(p); }
  BOOL IsFullScreen(CVideoInterface* p) const { return QV_VFWVideo_IsFullScreen(p); }
  BOOL IsSaving(CVideoInterface* p) const { return QV_VFWVideo_IsSaving(p); }
  double GetTimes(CVideoInterface* p) const { return QV_VFWVideo_GetTimes(p); }
  void SetCapture(CVideoInterface* p, BOOL b) const { QV_VFWVideo_SetCapture(p, b); }
  BOOL IsCapture(CVideoInterface* p) const { return QV_VFWVideo_IsCapture(p); }
  void SetPaintCallback(CVideoInterface* p, VideoPaintCallback f, void* c) const {
    QV_VFWVideo_SetPaintCallback(p, f, c);
  }
};

// Each case is called twice: a null handle must give the neutral result, and a live video must
// give its own result through exactly one call. The recording video also notes the module state
// during that call, which shows that the export switched to the library's state before reaching
// the object.
TEST_F(FrameletTest, EachWrapperCallsItsSlotInTheLibrarysModuleState) {
  const FrameletCalls calls;
  CModuleState* const library = AfxGetModuleStateOf(GetModuleHandleW(L"Framelet_EN.dll"));
  for (const VideoCallCase& c : VideoCallCases(calls)) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.neutral, c.call(nullptr));
    // A new recorder for each case keeps its call list to this one call, so index 0 below is the
    // call being tested.
    CRecordingVideo video;
    SetEveryFlag(video);
    EXPECT_EQ(c.live, c.call(&video));
    ASSERT_EQ(1u, video.m_calls.size());
    EXPECT_EQ(c.noted, video.m_calls[0]);
    EXPECT_EQ(library, video.m_statesInCalls[0]);
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState()) << "the caller's state is back";
  }
  // Exports that take a manager are not in the table of video calls, so their null handles are
  // tried here. Neither may leave a capture window behind.
  EXPECT_EQ(nullptr, QV_VFWVideo_GetVideo(nullptr));
  QV_VFWVideo_Delete(nullptr);
  EXPECT_TRUE(CaptureWindows().empty());
}

// The probe can fail because nothing is installed, because the library is no driver, or because
// the driver has no device. The caller must see the same outcome each time: null, one prompt and
// nothing added to the manager.
TEST_F(FrameletTest, GetVideoWithoutADeviceSaysSoAndGivesNothing) {
  struct Case {
    const char* name;
    // Null removes the driver's registry value instead of writing one.
    const wchar_t* driver;
    bool noDevice;
  };
  const Case cases[] = {
      {"no capture driver installed", nullptr, false},
      {"a library that is no capture driver", L"kernel32.dll", false},
      {"a driver that finds no device", L"VfwScriptDriver.dll", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallDriver(c.driver);
    ScriptDriverSetup setup;
    // This matters only in the third case, the one where the scripted driver is the installed one.
    setup.noDevice = c.noDevice;
    // It must exist before OpenVideo, since the prompt is raised inside that call.
    CPersonRecorder person;
    EXPECT_EQ(nullptr, OpenVideo(setup));
    ASSERT_EQ(1u, person.GetPrompts().size());
    EXPECT_EQ(CString(L"Can't Find Devices!"), person.GetPrompts()[0].strText);
    EXPECT_EQ(CString(L"Error"), person.GetPrompts()[0].strCaption);
    EXPECT_EQ(GetForegroundWindow(), person.GetPrompts()[0].hOwner);
    EXPECT_EQ(0, manager_->GetSize());
    // The capture window is created before the driver is connected, so a failed connection still
    // has a window to destroy.
    EXPECT_TRUE(CaptureWindows().empty()) << "the probe window is gone";
  }
}

// Notes the capture windows made on this thread: their parents, and how many are destroyed.
struct CaptureWindowWatch {
  // A hook procedure receives no pointer to its owner, so the notes are static. They are shared by
  // all watches, and a second one alive at the same time would clear the first one's notes.
  static inline std::vector<HWND> parents;
  static inline std::vector<HWND> created;
  static inline int destroyed = 0;
  static inline HHOOK hook = nullptr;

  // Windows are recognised by class, not by title. A class name too long for the buffer is cut to
  // 31 characters and cannot equal this 16-character name.
  static bool IsCaptureWindow(HWND hWnd) {
    wchar_t name[32] = {};
    GetClassNameW(hWnd, name, 32);
    return lstrcmpW(name, L"VfwCaptureWindow") == 0;
  }
  // Creation adds to both lists in one step, so the same index in each means the same window. The
  // parent comes from the creation data the hook is given. The next hook's answer is returned
  // because a non-zero result would stop the window from being created or destroyed.
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    const HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && IsCaptureWindow(hWnd)) {
      created.push_back(hWnd);
      parents.push_back(reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->hwndParent);
    } else if (code == HCBT_DESTROYWND && IsCaptureWindow(hWnd)) {
      ++destroyed;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
  }
  // The notes are emptied before the hook is set, so counts start at zero for each watch. The hook
  // covers the current thread alone.
  CaptureWindowWatch() {
    parents.clear();
    created.clear();
    destroyed = 0;
    hook = SetWindowsHookExW(WH_CBT, &Proc, nullptr, GetCurrentThreadId());
  }
  ~CaptureWindowWatch() { UnhookWindowsHookEx(hook); }
};

// Each row is traced through Init: the dialogs the driver reports are shown, then the size is
// read. With a format dialog the video ends at 176 x 144; without one nothing changes the driver's
// size and it stays 160 x 120.
TEST_F(FrameletTest, InitShowsTheSourceThenTheFormatDialogAndLeavesNoWindow) {
  struct Case {
    const char* name;
    bool hasSource, hasFormat;
    const char* dialogs;
    int width, height;
  };
  // The format dialog switches the driver to 176 x 144: the size is read after the dialogs.
  const Case cases[] = {
      {"both dialogs", true, true, "SF", 176, 144},
      {"source dialog only", true, false, "S", 160, 120},
      {"format dialog only", false, true, "F", 176, 144},
      {"no dialog", false, false, "", 160, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptDriverSetup setup;
    setup.hasSource = c.hasSource;
    setup.hasFormat = c.hasFormat;
    setup.sizeAfterFormat[0] = 176;
    setup.sizeAfterFormat[1] = 144;
    CaptureWindowWatch watch;
    CVideoInterface* video = OpenVideo(setup);
    ASSERT_NE(nullptr, video);
    const ScriptDriverLog log = Log();
    // The log holds one letter for each dialog in the order shown, so a reversed order would read
    // FS and fail. The text is built from the logged count and needs no terminator.
    EXPECT_EQ(std::string(c.dialogs), std::string(log.dialogs, static_cast<std::size_t>(log.dialogCount)));
    EXPECT_EQ(c.width, QV_VFWVideo_GetWidth(video));
    EXPECT_EQ(c.height, QV_VFWVideo_GetHeight(video));
    EXPECT_EQ(1, log.opened);
    EXPECT_EQ(1, log.released) << "the driver is disconnected again";
    // One window created and one destroyed proves more than an empty window list, which would also
    // pass if no probe had been made. It is an assertion because index 0 is read below.
    ASSERT_EQ(1u, watch.created.size());
    EXPECT_EQ(1, watch.destroyed);
    EXPECT_TRUE(CaptureWindows().empty());
    // The probe hangs below the foreground window, which is this test's view.
    EXPECT_EQ(view_.GetSafeHwnd(), watch.parents[0]);
    // Without a dialog there is no dialog parent to compare.
    if (log.dialogCount > 0) {
      EXPECT_EQ(watch.created[0], log.lastDialogParent) << "the driver's dialogs hang below the probe";
    }
    // The manager is kept across the cases, so the new video is looked for at the end: in the
    // third case that is index 2.
    EXPECT_EQ(video, manager_->GetAt(manager_->GetSize() - 1)) << "appended to its manager";
  }
}

TEST_F(FrameletTest, ANewVideoIsInitialisedAndStopped) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  EXPECT_TRUE(QV_VFWVideo_IsInit(video));
  // Init returns at once while the initialised flag is set, so the driver's open count stays at 1
  // and no dialog appears again.
  EXPECT_TRUE(QV_VFWVideo_Init(video)) << "already initialised";
  EXPECT_EQ(1, Log().opened) << "a second Init probes nothing";
  EXPECT_FALSE(QV_VFWVideo_IsStart(video));
  EXPECT_FALSE(QV_VFWVideo_IsPause(video));
  EXPECT_FALSE(QV_VFWVideo_IsSaving(video));
  EXPECT_EQ(CString(L"VFWVideo"), QV_VFWVideo_GetDeviceName(video));
  EXPECT_EQ(1.0, QV_VFWVideo_GetTimes(video));
  EXPECT_EQ(0, QV_VFWVideo_GetPanintMode(video));
  EXPECT_EQ(0u, QV_VFWVideo_GetColorKey(video));
  // FullScreen does nothing in this back end, so the flag must stay clear even after a request to
  // set it.
  QV_VFWVideo_FullScreen(video, TRUE);
  EXPECT_FALSE(QV_VFWVideo_IsFullScreen(video));
  QV_VFWVideo_SetCapture(video, TRUE);
  EXPECT_TRUE(QV_VFWVideo_IsCapture(video));
}

TEST_F(FrameletTest, ProbeWithoutAWindowOfThisProcessInFrontIsAWindowOfItsOwn) {
  // The foreground is no window of this process once the view is gone and nothing of the
  // process is in front.
  view_.DestroyWindow();
  // Pending messages are handled first, so that the loss of the view has taken effect before the
  // foreground window is examined.
  testsupport::PumpMessages(20);
  // It stays 0 when there is no foreground window at all, which cannot equal this process's id.
  DWORD process = 0;
  if (GetForegroundWindow() != nullptr) GetWindowThreadProcessId(GetForegroundWindow(), &process);
  // If a window of this process were still in front, the probe would become its child and the test
  // would not reach the case it is about.
  ASSERT_NE(GetCurrentProcessId(), process) << "a window of this process is still in front";
  CaptureWindowWatch watch;
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  ASSERT_EQ(1u, watch.created.size());
  // With no parent the probe is created as a popup, since a child window cannot exist without one.
  EXPECT_EQ(nullptr, watch.parents[0]);
  EXPECT_TRUE(CaptureWindows().empty());
}

}  // namespace
