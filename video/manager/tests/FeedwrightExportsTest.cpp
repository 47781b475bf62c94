// Both language builds loaded by name, as a host would reach them, through their exports only:
// the manager's life, the module names of each build, handles the manager did not hand out,
// and dialogs 158 and 14000 in each language, their texts whole, with a picture of each kept in
// the build tree.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/LoadedLibrary.h>

#include <string>
#include <vector>

#include "video/interface/tests/VideoCallCases.h"
#include "video/manager/DLGManager.h"
#include "video/manager/resources/resource.h"
#include "video/manager/tests/VideoConfigTable.h"

namespace {

using testsupport::DialogDriver;
using testsupport::DialogHands;
using testsupport::LoadedLibrary;

// An export every build has: a missing one fails the test.
template <class Fn>
Fn* RequiredExport(const LoadedLibrary& library, const char* name) {
  // Fn is a function type such as int(), so the lookup yields an int (*)(). Nothing checks it
  // against the DLL: a wrong signature here still compiles and fails only when called.
  Fn* fn = library.Get<Fn>(name);
  // A fatal ASSERT can't be used in a function that returns a value. The failure is noted with the
  // export's name, and the null pointer still goes back to the caller.
  EXPECT_NE(nullptr, fn) << name;
  return fn;
}

// The manager exports of one build.
struct ManagerExports {
  // Each lookup stands alone, so one run names each missing export. The pointers lead into the DLL
  // and hold only while it stays loaded, which is why the tests declare the library first.
  explicit ManagerExports(const LoadedLibrary& library)
      : Init(RequiredExport<void()>(library, "QV_VideoManager_InitVideoManager")),
        Release(RequiredExport<void()>(library, "QV_VideoManager_ReleaseVideoManager")),
        GetModuleNames(RequiredExport<CStringArray*()>(library, "QV_VideoManager_GetModuleNames")),
        GetVideo(RequiredExport<CVideoInterface*()>(library, "QV_VideoManager_GetVideo")),
        GetUsableVideoNum(RequiredExport<int()>(library, "QV_VideoManager_GetUsableVideoNum")),
        Config(RequiredExport<void()>(library, "QV_VideoManager_VideoManagerConfig")) {}
  void (*Init)();
  void (*Release)();
  CStringArray* (*GetModuleNames)();
  CVideoInterface* (*GetVideo)();
  int (*GetUsableVideoNum)();
  void (*Config)();
};

// The wrappers of one build, called as the shared table of wrapper cases calls them.
#define FEEDWRIGHT_WRAPPER(Name, Result, ...) Result (*p##Name)(CVideoInterface*, ##__VA_ARGS__) = nullptr;
// A wrapper appears here three times: a GET in the constructor, a pointer declared by the macro
// and a member that forwards to it. A new wrapper needs all three; without its GET the pointer
// stays null and the forwarder crashes.
struct FeedwrightCalls {
  explicit FeedwrightCalls(const LoadedLibrary& library) {
// The type comes from the pointer's own declaration: for GET(Pause), decltype(pPause) without its
// pointer is BOOL(CVideoInterface*, BOOL), looked up as "QV_Video_Pause". The null initializers
// below run before this constructor's body, so they don't undo the lookups.
#define GET(Name) p##Name = RequiredExport<std::remove_pointer_t<decltype(p##Name)>>(library, "QV_Video_" #Name)
    GET(Init); GET(Start); GET(Stop); GET(GetImage); GET(Release); GET(SaveBMPFile); GET(SaveJPGFile);
    GET(Pause); GET(FullScreen); GET(VideoSetting); GET(GetPanintMode); GET(VedeoScroll); GET(GetColorKey);
    GET(SaveVideo); GET(StopSave); GET(GetDeviceName); GET(GetWidth); GET(GetHeight); GET(IsInit);
    GET(IsStart); GET(IsPause); GET(IsFullScreen); GET(IsSaving); GET(GetTimes); GET(SetCapture);
    GET(IsCapture); GET(SetPaintCallback);
#undef GET
  }
  // With no further arguments the ## drops the comma, giving BOOL (*pInit)(CVideoInterface*) =
  // nullptr.
  FEEDWRIGHT_WRAPPER(Init, BOOL)
  FEEDWRIGHT_WRAPPER(Start, BOOL, CWnd*, int)
  FEEDWRIGHT_WRAPPER(Stop, BOOL)
  FEEDWRIGHT_WRAPPER(GetImage, BOOL, BYTE*)
  FEEDWRIGHT_WRAPPER(Release, void)
  FEEDWRIGHT_WRAPPER(SaveBMPFile, BOOL, CString)
  FEEDWRIGHT_WRAPPER(SaveJPGFile, BOOL, CString)
  FEEDWRIGHT_WRAPPER(Pause, BOOL, BOOL)
  FEEDWRIGHT_WRAPPER(FullScreen, void, BOOL)
  FEEDWRIGHT_WRAPPER(VideoSetting, void)
  FEEDWRIGHT_WRAPPER(GetPanintMode, int)
  FEEDWRIGHT_WRAPPER(VedeoScroll, void, double, double)
  FEEDWRIGHT_WRAPPER(GetColorKey, COLORREF)
  FEEDWRIGHT_WRAPPER(SaveVideo, void, CString)
  FEEDWRIGHT_WRAPPER(StopSave, void)
  FEEDWRIGHT_WRAPPER(GetDeviceName, CString)
  FEEDWRIGHT_WRAPPER(GetWidth, int)
  FEEDWRIGHT_WRAPPER(GetHeight, int)
  FEEDWRIGHT_WRAPPER(IsInit, BOOL)
  FEEDWRIGHT_WRAPPER(IsStart, BOOL)
  FEEDWRIGHT_WRAPPER(IsPause, BOOL)
  FEEDWRIGHT_WRAPPER(IsFullScreen, BOOL)
  FEEDWRIGHT_WRAPPER(IsSaving, BOOL)
  FEEDWRIGHT_WRAPPER(GetTimes, double)
  FEEDWRIGHT_WRAPPER(SetCapture, void, BOOL)
  FEEDWRIGHT_WRAPPER(IsCapture, BOOL)
  FEEDWRIGHT_WRAPPER(SetPaintCallback, void, VideoPaintCallback, void*)

  BOOL Init(CVideoInterface* p) const { return pInit(p); }
  BOOL Start(CVideoInterface* p, CWnd* v, int m) const { return pStart(p, v, m); }
  BOOL Stop(CVideoInterface* p) const { return pStop(p); }
  BOOL GetImage(CVideoInterface* p, BYTE* b) const { return pGetImage(p, b); }
  void Release(CVideoInterface* p) const { pRelease(p); }
  // The CString crosses the DLL boundary by value, so the test program and the DLL must be built
  // with the same MFC string layout and heap.
  BOOL SaveBMPFile(CVideoInterface* p, CString s) const { return pSaveBMPFile(p, s); }
  BOOL SaveJPGFile(CVideoInterface* p, CString s) const { return pSaveJPGFile(p, s); }
  BOOL Pause(CVideoInterface* p, BOOL b) const { return pPause(p, b); }
  void FullScreen(CVideoInterface* p, BOOL b) const { pFullScreen(p, b); }
  void VideoSetting(CVideoInterface* p) const { pVideoSetting(p); }
  int GetPanintMode(CVideoInterface* p) const { return pGetPanintMode(p); }
  void VedeoScroll(CVideoInterface* p, double x, double y) const { pVedeoScroll(p, x, y); }
  COLORREF GetColorKey(CVideoInterface* p) const { return pGetColorKey(p); }
  void SaveVideo(CVideoInterface* p, CString s) const { pSaveVideo(p, s); }
  void StopSave(CVideoInterface* p) const { pStopSave(p); }
  CString GetDeviceName(CVideoInterface* p) const { return pGetDeviceName(p); }
  int GetWidth(CVideoInterface* p) const { return pGetWidth(p); }
  int GetHeight(CVideoInterface* p) const { return pGetHeight(p); }
  BOOL IsInit(CVideoInterface* p) const { return pIsInit(p); }
  BOOL IsStart(CVideoInterface* p) const { return pIsStart(p); }
  BOOL IsPause(CVideoInterface* p) const { return pIsPause(p); }
  BOOL IsFullScreen(CVideoInterface* p) const { return pIsFullScreen(p); }
  BOOL IsSaving(CVideoInterface* p) const { return pIsSaving(p); }
  double GetTimes(CVideoInterface* p) const { return pGetTimes(p); }
  void SetCapture(CVideoInterface* p, BOOL b) const { pSetCapture(p, b); }
  BOOL IsCapture(CVideoInterface* p) const { return pIsCapture(p); }
  void SetPaintCallback(CVideoInterface* p, VideoPaintCallback f, void* c) const { pSetPaintCallback(p, f, c); }
};
#undef FEEDWRIGHT_WRAPPER

// The entries are filled by position and all have one type, so two swapped strings still compile.
// Here Graphlet comes before Framelet, while GetModuleNames lists Framelet first.
struct Build {
  const wchar_t* dll;
  const wchar_t* suffix;
  const wchar_t* ownName;
  const wchar_t* graphletName;
  const wchar_t* frameletName;
  const wchar_t* selectCaption;
  const wchar_t* installedGroup;
  const wchar_t* noteGroup;
};

// The order matters: EnabledBackEndsFollowEachBuildsOwnNames pairs its expected counts with these
// entries by index. Some tests also spell the English module names out in their rows, so a version
// changed here must be changed there too.
const Build kBuilds[] = {
    {L"Feedwright_CH.dll", L"CH", L"Feedwright_CH 1.4.5.1", L"Graphlet_CH 1.4.0.1", L"Framelet_CH 1.3.0.1", L"视频设备选择",
     L"请选择安装好的设备", L"注意"},
    {L"Feedwright_EN.dll", L"EN", L"Feedwright_EN 1.4.5.1", L"Graphlet_EN 1.4.0.1", L"Framelet_EN 1.3.0.1", L"Video Device Select",
     L"Please select the installed devices", L"Note"},
};

class FeedwrightExportsTest : public ::testing::Test {
protected:
  // Made anew for each test, but shared by both builds within one. Rows are set or the table
  // hidden before Init, which is the call that reports a missing table.
  VideoConfigTable table_;
};

TEST_F(FeedwrightExportsTest, ManagerLivesFromInitToReleaseAndNamesItsBuild) {
  for (const Build& build : kBuilds) {
    SCOPED_TRACE(testing::Message() << build.dll);
    // An empty table is not a missing one: nothing is enabled, but no prompt is due either, as
    // checked below.
    table_.SetRows({});
    LoadedLibrary library(build.dll);
    // Without the DLL the export pointers would be null and the calls below would crash. The fatal
    // check leaves the whole test, so the other build is not tried either.
    ASSERT_TRUE(library.Loaded());
    ManagerExports manager(library);
    // Without a manager every export gives its neutral value and shows nothing.
    CPersonRecorder person;
    EXPECT_EQ(nullptr, manager.GetModuleNames());
    EXPECT_EQ(0, manager.GetUsableVideoNum());
    EXPECT_EQ(nullptr, manager.GetVideo());
    // Config returns nothing, so only the recorder can tell that no dialog was asked for.
    manager.Config();
    EXPECT_TRUE(person.GetDialogs().empty());

    manager.Init();
    CStringArray* names = manager.GetModuleNames();
    ASSERT_NE(nullptr, names);
    manager.Init();  // a second call makes no second manager
    // Compares addresses, not texts: the very same array must come back.
    EXPECT_EQ(names, manager.GetModuleNames());
    // The list holds the manager's own name and both back ends even though none is enabled. The
    // fatal check guards the three GetAt calls.
    ASSERT_EQ(3, names->GetSize());
    EXPECT_EQ(CString(build.ownName), names->GetAt(0));
    EXPECT_EQ(CString(build.frameletName), names->GetAt(1));
    EXPECT_EQ(CString(build.graphletName), names->GetAt(2));
    EXPECT_EQ(0, manager.GetUsableVideoNum()) << "nothing enabled";
    EXPECT_EQ(nullptr, manager.GetVideo());
    EXPECT_TRUE(person.GetDialogs().empty());
    EXPECT_TRUE(person.GetPrompts().empty());
    manager.Release();
    EXPECT_EQ(nullptr, manager.GetModuleNames());
    manager.Release();  // nothing left to release
  }
}

TEST_F(FeedwrightExportsTest, EnabledBackEndsFollowEachBuildsOwnNames) {
  // The installation's rows name the English builds: the Chinese Feedwright's back ends are
  // not enabled by them.
  table_.SetRows({L"Graphlet_EN 1.4.0.1", L"Framelet_EN 1.3.0.1"});
  const int expected[] = {0, 2};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(testing::Message() << kBuilds[i].dll);
    LoadedLibrary library(kBuilds[i].dll);
    ManagerExports manager(library);
    manager.Init();
    EXPECT_EQ(expected[i], manager.GetUsableVideoNum());
    manager.Release();
  }
}

// The host may hold a handle the manager never handed out, or one whose back end is gone: it
// gets the neutral result and the object is not called.
TEST_F(FeedwrightExportsTest, WrappersGiveTheNeutralResultForHandlesNotHandedOut) {
  // This one row enables a back end in the English build and none in the Chinese one, so the
  // handles are tried against a manager in both conditions.
  table_.SetRows({L"Framelet_EN 1.3.0.1"});
  for (const Build& build : kBuilds) {
    SCOPED_TRACE(testing::Message() << build.dll);
    LoadedLibrary library(build.dll);
    ManagerExports manager(library);
    const FeedwrightCalls calls(library);
    CRecordingVideo stranger;
    SetEveryFlag(stranger);
    // The first pass runs before Init, the second with a manager. Init is not undone in between,
    // so the order can't be turned round.
    for (int withManager = 0; withManager < 2; ++withManager) {
      if (withManager) manager.Init();
      for (const VideoCallCase& c : VideoCallCases(calls)) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.neutral, c.call(nullptr));
        // The stranger is a live, valid object, so only its not having been handed out can be the
        // reason for the neutral result.
        EXPECT_EQ(c.neutral, c.call(&stranger));
      }
    }
    // Catches a call that reached the object though its result happened to equal the neutral one,
    // as with wrappers that return nothing. One check covers both passes, since the calls add up.
    EXPECT_TRUE(stranger.m_calls.empty());
    // An MFC DLL switches the module state on entry. Were it left switched, the test program's own
    // resource lookups would go to the DLL.
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState()) << "the caller's state is back";
    manager.Release();
  }
}

TEST_F(FeedwrightExportsTest, MissingTableIsReportedOnceAndNothingIsEnabled) {
  table_.Hide();
  LoadedLibrary library(L"Feedwright_EN.dll");
  ManagerExports manager(library);
  // In place before Init, so that the message is recorded when it comes.
  CPersonRecorder person;
  manager.Init();
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_NE(-1, person.GetPrompts()[0].strText.Find(L"VideoManager"));
  EXPECT_EQ(0, manager.GetUsableVideoNum());
  // The manager is made even without the table, so the names can still be listed and Release has
  // something to end.
  ASSERT_NE(nullptr, manager.GetModuleNames());
  manager.Release();
}

TEST_F(FeedwrightExportsTest, DialogsShowEachBuildsTexts) {
  for (const Build& build : kBuilds) {
    SCOPED_TRACE(testing::Message() << build.dll);
    // Each build gets its own names here, so both back ends are enabled in either language.
    table_.SetRows({build.frameletName, build.graphletName});
    LoadedLibrary library(build.dll);
    ManagerExports manager(library);
    manager.Init();
    ASSERT_EQ(2, manager.GetUsableVideoNum());
    {
      // The driver must exist before GetVideo, which stays inside the modal dialog until the
      // script clicks a button.
      DialogDriver driver;
      driver.OnTemplate(IDD_VIDEO_SELECT, [&](DialogHands& hands) {
        EXPECT_EQ(CString(build.selectCaption), hands.Caption());
        // DShowDisplay comes first although Framelet's row was written first: the list does not
        // follow the table's row order.
        EXPECT_EQ((std::vector<CString>{L"DShowDisplay", L"VFWVideo"}), hands.ComboTexts(IDC_VIDEO_LIST));
        EXPECT_EQ(0, hands.ComboSelection(IDC_VIDEO_LIST));
        // Checks in the script are non-fatal on purpose: a fatal one would return before the
        // Cancel click and leave the dialog open with GetVideo waiting.
        for (const std::string& fault : testsupport::ControlsThatDoNotFit(hands.Hwnd())) ADD_FAILURE() << fault;
        for (const std::string& fault : testsupport::CaptionCharactersNotDrawn(hands.Hwnd())) ADD_FAILURE() << fault;
        // The suffix keeps the builds' pictures apart: feedwright_dialog_158_CH and
        // feedwright_dialog_158_EN.
        const std::wstring picture = std::wstring(L"feedwright_dialog_158_") + build.suffix;
        EXPECT_FALSE(testsupport::SaveWindowPicture(hands.Hwnd(), picture.c_str()).empty());
        hands.Click(IDCANCEL);
      });
      EXPECT_EQ(nullptr, manager.GetVideo());
    }
    {
      DialogDriver driver;
      driver.OnTemplate(IDD_VIDEO_MANAGER, [&](DialogHands& hands) {
        EXPECT_EQ(CString(L"Video Manager"), hands.Caption());
        EXPECT_EQ(CString(build.installedGroup), hands.Text(IDC_INSTALLED_GROUP));
        EXPECT_EQ(CString(build.noteGroup), hands.Text(IDC_NOTE_GROUP));
        // The check boxes' ids follow the index in GetModuleNames, Framelet at 1 and Graphlet at
        // 2. Their texts carry neither the language suffix nor the version, so they are the same
        // in both builds.
        EXPECT_EQ(CString(L"Framelet"), hands.Text(CDLGManager::kFirstCheckId + 1));
        EXPECT_EQ(CString(L"Graphlet"), hands.Text(CDLGManager::kFirstCheckId + 2));
        EXPECT_TRUE(hands.IsChecked(CDLGManager::kFirstCheckId + 1));
        EXPECT_TRUE(hands.IsChecked(CDLGManager::kFirstCheckId + 2));
        for (const std::string& fault : testsupport::ControlsThatDoNotFit(hands.Hwnd())) ADD_FAILURE() << fault;
        for (const std::string& fault : testsupport::CaptionCharactersNotDrawn(hands.Hwnd())) ADD_FAILURE() << fault;
        const std::wstring picture = std::wstring(L"feedwright_dialog_14000_") + build.suffix;
        EXPECT_FALSE(testsupport::SaveWindowPicture(hands.Hwnd(), picture.c_str()).empty());
        // Cancel, because OK would release the back ends and make them again.
        hands.Click(IDCANCEL);
      });
      manager.Config();
    }
    manager.Release();
  }
}

}  // namespace
