// The dialog in this process over a family of the test's own, on simulated Zentra5 cameras of
// the test's own name: texts per language with the live scene in the preview (pictures kept),
// the buttons per mode, a real click on Capture handing a whole frame of the scene to the data
// source's window (block, file, 0x46F), the snapshot poll with the user key made by the
// dialog, the status of a running preview, the close message, two cameras of one name and the
// choice stored in WIN.INI, no camera of the name, the one still of the no-buttons mode, the
// property frames of video control and format setting with the preview running on after them,
// and no still from a camera unplugged under the preview.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <framework/framework.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/devicehost/client/DeviceClient.h"
#include "resource.h"
#include "sim/zentra3/frames/scene.h"
#include "stillcapture/twainui/PreviewLayout.h"
#include "stillcapture/twainui/TwinoraDlg.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/DialogPicture.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/HostFixture.h"
#include "testsupport/MouseInput.h"
#include "testsupport/SceneCheck.h"
#include "testsupport/WaitUntil.h"

namespace {

constexpr wchar_t kDialogFamily[] = L"TwinoraTestFamily";
constexpr wchar_t kCameraName[] = L"Twinora Test Camera";
constexpr std::uint32_t kFirstCamera = 61;
constexpr std::uint32_t kSecondCamera = 62;
constexpr std::uint32_t kUnpluggedCamera = 64;
constexpr wchar_t kUnpluggedName[] = L"Twinora Unplugged Camera";
constexpr std::uint16_t kZentra5Product = 0x0501;

const std::wstring kCaptureKey = std::wstring(L"SYSTEM\\Corvane\\") + kDialogFamily + L"\\Capture";
const std::wstring kUserKey = std::wstring(L"SOFTWARE\\Corvane\\") + kDialogFamily;

testsupport::HostOptions CameraOptions(std::uint32_t camera) {
  testsupport::HostOptions options;
  options.camera = camera;
  options.product = kZentra5Product;
  options.family = devicehost::CameraFamily::Zentra5;
  options.name = kCameraName;
  return options;
}

int CamerasNamed(const wchar_t* name) {
  CoInitialize(nullptr);
  int count = 0;
  if (const auto names = twinora::VideoInputNames())
    for (const std::wstring& each : *names) count += each == name ? 1 : 0;
  CoUninitialize();
  return count;
}

std::optional<DWORD> UserValue(const wchar_t* name) {
  DWORD value = 0, bytes = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, kUserKey.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void SetUserValue(const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_CURRENT_USER, kUserKey.c_str(), name, REG_DWORD, &value, sizeof(value));
}

void SetDeviceName(const wchar_t* name) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, kCaptureKey.c_str(), L"DeviceName", REG_SZ, name,
                  static_cast<DWORD>((wcslen(name) + 1) * sizeof(wchar_t)));
}

std::wstring ControlText(HWND dialog, int id) {
  wchar_t text[128] = {};
  GetDlgItemTextW(dialog, id, text, 128);
  return text;
}

RECT ChildRect(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The dialog with the language and the poll's pause chosen by the test.
class CTestTwinoraDlg : public CTwinoraDlg {
public:
  CTestTwinoraDlg(const wchar_t* argument, LANGID language)
      : CTwinoraDlg(kDialogFamily, twinora::ParseMode(argument)), m_nLanguage(language) {}
  int m_nPauses = 0;

protected:
  LANGID GetLanguage() const override { return m_nLanguage; }
  void PauseAfterPoll() override { ++m_nPauses; }

private:
  LANGID m_nLanguage;
};

// The data source's side of the hand-over: a window that notes the messages it gets.
class SourceWindow {
public:
  struct Note {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  SourceWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &SourceWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TwinoraTestSource";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowW(L"TwinoraTestSource", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~SourceWindow() { DestroyWindow(hwnd_); }
  HWND Hwnd() const { return hwnd_; }
  std::vector<Note> notes;
  int Count(UINT message) const {
    int n = 0;
    for (const Note& note : notes) n += note.message == message ? 1 : 0;
    return n;
  }

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SourceWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr && (message == twinora::WM_TWAIN_IMAGEREADY || message == twinora::WM_TWAIN_UICLOSED)) {
      self->notes.push_back({message, wParam, lParam});
      return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  HWND hwnd_ = nullptr;
};

// The scene as the preview shows it on the screen, read in the video window's place.
testsupport::SceneCheck SceneOnScreen(HWND dialog) {
  const twinora::PreviewLayout layout = twinora::LayoutFor(640, 480);
  RECT rect = layout.window;
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  const std::vector<uint32_t> pixels = testsupport::ScreenPixels(rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (pixels.size() != static_cast<size_t>(width) * height) return {};
  return testsupport::ReadScene(reinterpret_cast<const BYTE*>(pixels.data()), width, height,
                                static_cast<size_t>(width) * 4, false, 4);
}

bool WaitForScene(HWND dialog, testsupport::SceneCheck& scene) {
  for (const ULONGLONG end = GetTickCount64() + 20000; GetTickCount64() < end;) {
    testsupport::PumpMessages(100);
    scene = SceneOnScreen(dialog);
    if (scene.tickSpacing > 0) return true;
  }
  return false;
}

// The property frame a button opens on this thread, closed from within its own modal loop, where
// a thread timer runs. Each tick takes one step and returns, so the timer never runs inside
// itself: the frame is found; once it has drawn, its first tab's text and picture are kept and
// Cancel is posted to it; a frame still there 5 s after that is pressed shut through the sheet
// and noted, so that a frame that does not close fails the test rather than holding it.
class ModalFrameCloser {
public:
  ModalFrameCloser(HWND dialog, const wchar_t* picture) : dialog_(dialog), picture_(picture) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 100, &ModalFrameCloser::Look);
  }
  ~ModalFrameCloser() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Shown() const { return frame_ != nullptr; }
  bool ClosedByCancel() const { return step_ == Step::Cancelled && !IsWindow(frame_); }
  const std::wstring& FirstTab() const { return firstTab_; }
  // Whether the dialog took input while the frame was up.
  bool DialogEnabled() const { return dialogEnabled_; }

private:
  enum class Step { Looking, Settling, Cancelled, PressedShut };

  static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
    ModalFrameCloser* self = current_;
    if (self == nullptr) return;
    const ULONGLONG now = GetTickCount64();
    switch (self->step_) {
      case Step::Looking:
        self->frame_ = testsupport::ShownPropertyFrame();
        if (self->frame_ == nullptr) return;
        self->step_ = Step::Settling;
        self->since_ = now;
        self->dialogEnabled_ = IsWindowEnabled(self->dialog_) != FALSE;
        return;
      case Step::Settling:
        if (now - self->since_ < 300) return;  // the frame settles and draws
        // Set first: what follows may run messages, and with them this timer.
        self->step_ = Step::Cancelled;
        self->since_ = now;
        self->KeepFirstTab();
        PostMessageW(self->frame_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      case Step::Cancelled:
        if (!IsWindow(self->frame_) || now - self->since_ <= 5000) return;
        self->step_ = Step::PressedShut;
        PostMessageW(self->frame_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
      case Step::PressedShut:
        return;
    }
  }
  void KeepFirstTab() {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    HWND tabs = FindWindowExW(frame_, nullptr, WC_TABCONTROLW, nullptr);
    if (SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) firstTab_ = text;
    testsupport::SaveWindowPicture(frame_, picture_);
  }

  static inline ModalFrameCloser* current_ = nullptr;
  HWND dialog_;
  const wchar_t* picture_;
  UINT_PTR timer_ = 0;
  HWND frame_ = nullptr;
  bool dialogEnabled_ = true;
  Step step_ = Step::Looking;
  ULONGLONG since_ = 0;
  std::wstring firstTab_;
};

class TwinoraDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    host_ = new testsupport::RunningHost(CameraOptions(kFirstCamera));
    ready_ = host_->Started() && testsupport::WaitUntil([] { return CamerasNamed(kCameraName) == 1; }, 20000);
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"SYSTEM\\Corvane\\") + kDialogFamily).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey.c_str());
  }
  void SetUp() override {
    ASSERT_TRUE(ready_) << "the device host did not register the camera";
    SetDeviceName(kCameraName);
    RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey.c_str());
    SetUserValue(L"SnapShotStatus", 0);
    WriteProfileStringW(L"morvik", L"VideoDevice", nullptr);
    CoInitialize(nullptr);
  }
  void TearDown() override {
    Close();
    CoUninitialize();
  }
  CTestTwinoraDlg& Open(const wchar_t* argument, LANGID language = 1033) {
    Close();
    dialog_ = std::make_unique<CTestTwinoraDlg>(argument, language);
    EXPECT_TRUE(dialog_->Create(IDD_TWINORA_DIALOG));
    return *dialog_;
  }
  void Close() {
    if (dialog_ && IsWindow(dialog_->GetSafeHwnd())) dialog_->DestroyWindow();
    dialog_.reset();
    // What the dialog's end posted for the program's loop.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  HWND Hwnd() const { return dialog_->GetSafeHwnd(); }

  static inline testsupport::RunningHost* host_ = nullptr;
  static inline bool ready_ = false;
  std::unique_ptr<CTestTwinoraDlg> dialog_;
};

TEST_F(TwinoraDialog, TextsPerLanguageOverTheLiveScene) {
  struct Case {
    LANGID language;
    const wchar_t* name;
    std::vector<std::wstring> texts;  // IDOK, 1000, 1003, IDCANCEL, 1016, 1017, 1018
  };
  const Case cases[] = {
      {1028, L"Twinora_TraditionalChinese",
       {L"擷取圖像", L"畫質設定", L"影像設定", L"離開", L"影像格式", L"影像尺寸：", L"預覽尺寸："}},
      {2052, L"Twinora_SimplifiedChinese",
       {L"拍照快门", L"图象设定...", L"视频设定...", L"退出", L"视频格式", L"输出大小:", L"预览大小:"}},
      {1033, L"Twinora_English",
       {L"&Capture", L"&VideoControl", L"&FormatSetting", L"&Exit", L"Format", L"Image  Size :", L"PreviewSize :"}},
  };
  const int ids[] = {IDOK, IDC_VIDEO_CONTROL, IDC_FORMAT_SETTING, IDCANCEL, IDC_FORMAT_GROUP, IDC_IMAGE_SIZE_LABEL,
                     IDC_PREVIEW_SIZE_LABEL};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Open(L"-TWAIN", c.language);
    ASSERT_TRUE(IsWindow(Hwnd()));
    for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(ControlText(Hwnd(), ids[i]), c.texts[i]) << ids[i];
    EXPECT_EQ(ControlText(Hwnd(), IDC_IMAGE_SIZE), L"640 x 480");
    EXPECT_EQ(ControlText(Hwnd(), IDC_PREVIEW_SIZE), L"320 x 240");
    const RECT frame = ChildRect(Hwnd(), GetDlgItem(Hwnd(), IDC_PREVIEW_FRAME));
    const RECT expectedFrame{12, 40, 340, 288};
    EXPECT_TRUE(EqualRect(&frame, &expectedFrame));
    testsupport::SceneCheck scene;
    EXPECT_TRUE(WaitForScene(Hwnd(), scene)) << "no scene in the preview";
    // The 640-wide picture is shown at half its width.
    EXPECT_NEAR(scene.tickSpacing, sim::zentra3::StageMicrometerScene(640, 480).TickSpacing() / 2.0, 0.6);
    EXPECT_GT(scene.redOverBlue, 0);
    for (const std::string& line : testsupport::ControlsThatDoNotFit(Hwnd())) ADD_FAILURE() << line;
    EXPECT_FALSE(testsupport::SaveWindowPicture(Hwnd(), c.name).empty());
    EXPECT_EQ(UserValue(L"TwainApRunning").value_or(99), 1u);
  }
}

TEST_F(TwinoraDialog, ButtonsByMode) {
  struct Case {
    const wchar_t* argument;
    bool capture, buttons;
  };
  const Case cases[] = {
      {L"-TWAIN", true, true},
      {L"-TWAIN_NONUI", false, false},
      {L"", false, true},
      {L"-PREVIEW", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.argument)));
    Open(c.argument);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(Hwnd(), IDOK)) != FALSE, c.capture);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(Hwnd(), IDC_VIDEO_CONTROL)) != FALSE, c.buttons);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(Hwnd(), IDC_FORMAT_SETTING)) != FALSE, c.buttons);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Hwnd(), IDCANCEL)));
    EXPECT_TRUE(dialog_->GetGraph().Running());
  }
}

TEST_F(TwinoraDialog, NoCameraOfTheNameClosesTheDialog) {
  SetDeviceName(L"Twinora Camera Nobody Plugged");
  CPersonRecorder person;
  Open(L"-TWAIN");
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, CString(L"Device not Ready"));
  EXPECT_TRUE(person.GetPrompts()[0].nType & MB_ICONWARNING);
  EXPECT_TRUE(person.GetPrompts()[0].nType & MB_TASKMODAL);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Hwnd(), IDOK)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Hwnd(), IDC_VIDEO_CONTROL)));
  EXPECT_EQ(ControlText(Hwnd(), IDC_MESSAGE), L"No Corvane Camera Detected");
  testsupport::PumpMessages(200);
  EXPECT_FALSE(IsWindowVisible(Hwnd())) << "the dialog should close after its start";
}

TEST_F(TwinoraDialog, CaptureClickHandsAWholeFrameToTheSource) {
  const std::wstring file = twinora::StillFilePath(0);
  DeleteFileW(file.c_str());
  SourceWindow source;
  Open(L"-TWAIN");
  EXPECT_EQ(SendMessageW(Hwnd(), twinora::WM_TWAIN_SETSOURCE, reinterpret_cast<WPARAM>(source.Hwnd()), 0), 1);
  EXPECT_EQ(dialog_->GetSourceWindow(), source.Hwnd());
  testsupport::SceneCheck shown;
  ASSERT_TRUE(WaitForScene(Hwnd(), shown));
  // The block lives only while someone holds it: held here, it keeps what the still put in.
  const DWORD blockSize = sizeof(BITMAPINFOHEADER) + 640 * 480 * 3;
  HANDLE block = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, blockSize, twinora::kStillBlockName);
  ASSERT_NE(block, nullptr);
  RECT button{};
  GetWindowRect(GetDlgItem(Hwnd(), IDOK), &button);
  testsupport::LeftClickAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  testsupport::PumpMessages(300);
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    testsupport::PumpMessages(20);
    return source.Count(twinora::WM_TWAIN_IMAGEREADY) > 0;
  }));
  ASSERT_EQ(source.notes.size(), 1u);
  EXPECT_EQ(source.notes[0].wParam, 2u);
  EXPECT_EQ(source.notes[0].lParam, 1);
  const auto still = twinora::ReadStillFile(file);
  ASSERT_TRUE(still) << "TopDIB0.COL is not a whole still";
  EXPECT_EQ(still->header.biWidth, 640);
  EXPECT_EQ(still->header.biHeight, 480);
  const testsupport::SceneCheck scene = testsupport::ReadScene(still->pixels.data(), 640, 480, 640 * 3, true);
  EXPECT_NEAR(scene.tickSpacing, sim::zentra3::StageMicrometerScene(640, 480).TickSpacing(), 0.5);
  EXPECT_GT(scene.redOverBlue, 0);
  // The block holds the same header and pixels as the file.
  const BYTE* view = static_cast<const BYTE*>(MapViewOfFile(block, FILE_MAP_READ, 0, 0, blockSize));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::memcmp(view, &still->header, sizeof(BITMAPINFOHEADER)), 0);
  EXPECT_EQ(std::memcmp(view + sizeof(BITMAPINFOHEADER), still->pixels.data(), still->pixels.size()), 0);
  UnmapViewOfFile(view);
  CloseHandle(block);
  Close();
  ASSERT_EQ(source.notes.size(), 2u);
  EXPECT_EQ(source.notes[1].message, twinora::WM_TWAIN_UICLOSED);
  EXPECT_EQ(source.notes[1].wParam, 0u);
  EXPECT_EQ(source.notes[1].lParam, 0);
  EXPECT_EQ(UserValue(L"TwainApRunning").value_or(99), 0u);
}

TEST_F(TwinoraDialog, PollCapturesWhenTheStatusAsksAndClearsIt) {
  // No user key at all: the dialog makes it, so that the status can be cleared.
  RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey.c_str());
  SourceWindow source;
  CTestTwinoraDlg& dialog = Open(L"-TWAIN");
  SendMessageW(Hwnd(), twinora::WM_TWAIN_SETSOURCE, reinterpret_cast<WPARAM>(source.Hwnd()), 0);
  EXPECT_EQ(UserValue(L"TwainApRunning").value_or(99), 1u);
  // The missing status counts as a request: the first poll takes a still (done or not, as the
  // preview may have no frame yet) and clears the status, which needs the key.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    testsupport::PumpMessages(20);
    return UserValue(L"SnapShotStatus") == 0u;
  }));
  EXPECT_EQ(dialog.m_nPauses, 1);
  testsupport::SceneCheck shown;
  ASSERT_TRUE(WaitForScene(Hwnd(), shown));
  const int before = source.Count(twinora::WM_TWAIN_IMAGEREADY);
  EXPECT_LE(before, 1);
  // A status of 0 asks for nothing.
  testsupport::PumpMessages(1000);
  EXPECT_EQ(source.Count(twinora::WM_TWAIN_IMAGEREADY), before);
  EXPECT_EQ(dialog.m_nPauses, 1);
  SetUserValue(L"SnapShotStatus", 1);
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    testsupport::PumpMessages(20);
    return UserValue(L"SnapShotStatus") == 0u;
  }));
  testsupport::PumpMessages(1000);
  EXPECT_EQ(source.Count(twinora::WM_TWAIN_IMAGEREADY), before + 1);
  EXPECT_EQ(dialog.m_nPauses, 2);
}

TEST_F(TwinoraDialog, NoButtonsModeTakesOneStillAfterThreeSeconds) {
  const std::wstring file = twinora::StillFilePath(0);
  DeleteFileW(file.c_str());
  Open(L"/TWAIN_NONUI");
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    testsupport::PumpMessages(20);
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  }, 10000));
  EXPECT_GE(GetTickCount64() - start, 2900u);
  ASSERT_TRUE(twinora::ReadStillFile(file));
  // Exactly one: the file is not written again.
  DeleteFileW(file.c_str());
  testsupport::PumpMessages(3500);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TwinoraDialog, TwoCamerasOfTheNameAndTheStoredChoice) {
  testsupport::RunningHost second(CameraOptions(kSecondCamera));
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(testsupport::WaitUntil([] { return CamerasNamed(kCameraName) == 2; }, 20000));
  testsupport::DialogHands hands(Open(L"-TWAIN").GetSafeHwnd());
  const std::vector<CString> lines = hands.ComboTexts(IDC_DEVICE_LIST);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], CString(kCameraName));
  EXPECT_EQ(lines[1], CString(kCameraName) + L" #2");
  const std::vector<int> table = dialog_->GetDeviceTable();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(dialog_->GetCurrentDevice(), table[0]);
  hands.PickComboEntry(IDC_DEVICE_LIST, 1);
  EXPECT_EQ(dialog_->GetCurrentDevice(), table[1]);
  EXPECT_EQ(dialog_->GetGraph().Device(), table[1]);
  EXPECT_TRUE(dialog_->GetGraph().Running());
  Close();
  EXPECT_EQ(GetProfileIntW(L"morvik", L"VideoDevice", -5), table[1]);
  testsupport::DialogHands again(Open(L"-TWAIN").GetSafeHwnd());
  EXPECT_EQ(again.ComboSelection(IDC_DEVICE_LIST), 1);
  EXPECT_EQ(dialog_->GetCurrentDevice(), table[1]);
  Close();
}

TEST_F(TwinoraDialog, VideoControlAndFormatSettingOpenTheirFramesAndThePreviewRunsOn) {
  const struct {
    int button;
    const wchar_t* firstTab;
    const wchar_t* picture;
  } cases[] = {{IDC_VIDEO_CONTROL, L"Video Proc Amp", L"Twinora_VideoControl"},
               {IDC_FORMAT_SETTING, L"Stream Format", L"Twinora_FormatSetting"}};
  Open(L"-TWAIN");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    testsupport::SceneCheck shown;
    ASSERT_TRUE(WaitForScene(Hwnd(), shown));
    {
      ModalFrameCloser closer(Hwnd(), c.picture);
      // A real click: the frame's modal loop runs inside the button's handler, under this pump.
      RECT button{};
      GetWindowRect(GetDlgItem(Hwnd(), c.button), &button);
      testsupport::LeftClickAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
      for (const ULONGLONG end = GetTickCount64() + 20000; !closer.Shown() && GetTickCount64() < end;) {
        testsupport::PumpMessages(100);
      }
      ASSERT_TRUE(closer.Shown()) << "no property frame opened";
      EXPECT_TRUE(closer.ClosedByCancel()) << "the frame did not close on Cancel";
      EXPECT_EQ(closer.FirstTab(), c.firstTab);
      EXPECT_FALSE(closer.DialogEnabled()) << "the dialog took input under its modal frame";
      EXPECT_TRUE(IsWindowEnabled(Hwnd()));
      EXPECT_EQ(GetForegroundWindow(), Hwnd()) << "the dialog is not active again after its frame";
    }
    EXPECT_TRUE(dialog_->GetGraph().Running());
    EXPECT_EQ(ControlText(Hwnd(), IDC_IMAGE_SIZE), L"640 x 480");
    EXPECT_TRUE(WaitForScene(Hwnd(), shown)) << "the preview did not come back";
  }
}

// A camera unplugged under a running preview: the driver's answer to the still request fails,
// so no still is done: no 0x46F, no file.
class TwinoraUnplugged : public ::testing::Test {
protected:
  void SetUp() override {
    testsupport::HostOptions options = CameraOptions(kUnpluggedCamera);
    options.name = kUnpluggedName;
    host_ = std::make_unique<testsupport::RunningHost>(options);
    ASSERT_TRUE(host_->Started());
    ASSERT_TRUE(testsupport::WaitUntil([] { return CamerasNamed(kUnpluggedName) == 1; }, 20000));
    SetDeviceName(kUnpluggedName);
    SetUserValue(L"SnapShotStatus", 0);
    CoInitialize(nullptr);
  }
  void TearDown() override {
    if (dialog_ && IsWindow(dialog_->GetSafeHwnd())) dialog_->DestroyWindow();
    dialog_.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    CoUninitialize();
    host_.reset();
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"SYSTEM\\Corvane\\") + kDialogFamily).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey.c_str());
  }
  std::unique_ptr<testsupport::RunningHost> host_;
  std::unique_ptr<CTestTwinoraDlg> dialog_;
};

TEST_F(TwinoraUnplugged, NoStillFromAnUnpluggedCamera) {
  SourceWindow source;
  dialog_ = std::make_unique<CTestTwinoraDlg>(L"-TWAIN", 1033);
  ASSERT_TRUE(dialog_->Create(IDD_TWINORA_DIALOG));
  HWND hwnd = dialog_->GetSafeHwnd();
  SendMessageW(hwnd, twinora::WM_TWAIN_SETSOURCE, reinterpret_cast<WPARAM>(source.Hwnd()), 0);
  testsupport::SceneCheck shown;
  ASSERT_TRUE(WaitForScene(hwnd, shown));
  ASSERT_TRUE(dialog_->CaptureStill()) << "the camera gives stills while plugged";
  ASSERT_EQ(source.Count(twinora::WM_TWAIN_IMAGEREADY), 1);
  const std::wstring file = twinora::StillFilePath(0);
  ASSERT_TRUE(DeleteFileW(file.c_str()));
  ASSERT_EQ(devicehost::SendHostCommand(devicehost::CameraFamily::Zentra5, kUnpluggedCamera,
                                        devicehost::HostCommand::Unplug),
            kernel::STATUS_SUCCESS);
  testsupport::PumpMessages(500);
  EXPECT_FALSE(dialog_->CaptureStill());
  EXPECT_EQ(source.Count(twinora::WM_TWAIN_IMAGEREADY), 1);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
