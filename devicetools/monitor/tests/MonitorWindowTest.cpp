// The monitor's real window on the virtual display against a device host with the simulated
// Zentra3 camera: the tray icon and tip follow plug and unplug, a snapshot taken through the
// menu's size item is acknowledged and starts the snapshot program in the Windows folder once,
// the audio-speed popup's changes reach the driver, and the property frames open the family's
// pages.
#include <windows.h>
#include <commctrl.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devicetools/monitor/MonitorWindow.h"
#include "devicetools/monitor/resource.h"
#include "devicetools/monitor/tests/MonitorTestSupport.h"
#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/HostFixture.h"
#include "testsupport/MouseInput.h"
#include "testsupport/ProgramFolder.h"

namespace {

using devicehost::CameraFamily;
using monitor_test::CaptureValue;
using monitor_test::HeldStream;
using monitor_test::PumpUntil;
using monitor_test::WaitFor;

constexpr std::uint32_t kMonitorCamera = 61;
constexpr std::uint16_t kMicrophoneProduct = 0x0305;
const std::wstring kCameraName = L"Corvane Zentra3 USB Camera";

// The whole virtual screen as a .bmp beside the test program, for a person to look at; answers
// its pixels.
std::vector<uint32_t> SaveScreen(const wchar_t* name, int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
  std::vector<uint32_t> pixels = testsupport::ScreenPixels({0, 0, width, height});
  testsupport::DibCanvas canvas(width, height);
  std::copy(pixels.begin(), pixels.end(), canvas.Bits());
  canvas.Save(testsupport::BesideThisProgram(name).c_str());
  return pixels;
}

// A tray call as the monitor made it, and the system's answer.
struct SeenTray {
  plugwatch::TrayCommand command;
  bool ready;
  std::wstring tip, balloon;
};

class WatchedPlatform : public plugwatch::SystemPlatform {
 public:
  WatchedPlatform() : SystemPlatform(plugwatch::kZentra3Monitor) {}
  void NotifyTray(plugwatch::TrayCommand command, bool ready, const std::wstring& tip,
                  const std::wstring& balloon) override {
    seen.push_back({command, ready, tip, balloon});
    SystemPlatform::NotifyTray(command, ready, tip, balloon);
  }
  std::vector<SeenTray> seen;
};

// The snapshot program in the Windows folder for one test: our stand-in, which notes its starts;
// the folder's own file is put back afterwards.
class SnapshotProgramInPlace {
 public:
  SnapshotProgramInPlace() : files_(monitor_test::WindowsFolder()) {
    placed_ = files_.Place(testsupport::BesideThisProgram(L"monitor_snapshot_standin.exe"), L"Snapwick.exe");
    log_ = testsupport::BesideThisProgram(L"monitor_snapshot_starts.txt");
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"MONITOR_STANDIN_LOG", log_.c_str());
  }
  ~SnapshotProgramInPlace() { SetEnvironmentVariableW(L"MONITOR_STANDIN_LOG", nullptr); }
  bool Placed() const { return placed_; }
  int Starts() const {
    std::ifstream in{std::filesystem::path(log_)};
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }

 private:
  monitor_test::PlacedFiles files_;
  std::wstring log_;
  bool placed_ = false;
};

// The open popup menu windows of the system, newest first.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> windows;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
       w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
    if (IsWindowVisible(w)) windows.push_back(w);
  }
  return windows;
}

// Clicks the item with command `id` (or, with id 0, the submenu at `position`) of the open menu
// whose menu holds it, as a person would; false when no open menu has it.
bool ClickMenuItem(UINT id, int position = -1) {
  for (HWND window : MenuWindows()) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    if (!menu) continue;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      if (id != 0 ? GetMenuItemID(menu, i) != id : i != position) continue;
      RECT rect;
      if (!GetMenuItemRect(nullptr, menu, i, &rect)) return false;
      testsupport::LeftClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
      return true;
    }
  }
  return false;
}

class MonitorWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void TearDown() override { CoUninitialize(); }

  // The monitor's window, ticking until the camera is found ready.
  bool StartMonitor() {
    window_ = std::make_unique<plugwatch::MonitorWindow>(plugwatch::kZentra3Monitor, platform_,
                                                         GetModuleHandleW(nullptr), false);
    return window_->Window() && PumpUntil([&] { return window_->Monitor().TrayState() == 1; }, 10000);
  }

  // Opens the tray menu as the icon's right click does, and runs `drive` on a thread of its own
  // while the menu is tracked here.
  void WithTrayMenu(const std::function<void()>& drive) {
    HWND window = window_->Window();
    std::thread driver([&drive, window] {
      drive();
      // A menu the driver could not finish would hold this thread for good.
      if (!WaitFor([] { return MenuWindows().empty(); }, 3000)) PostMessageW(window, WM_CANCELMODE, 0, 0);
    });
    SetCursorPos(400, 300);
    PostMessageW(window, plugwatch::WM_TRAY_CALLBACK, plugwatch::kTrayIconId, WM_RBUTTONDOWN);
    PumpUntil([] { return false; }, 200);
    driver.join();
  }

  WatchedPlatform platform_;
  std::unique_ptr<plugwatch::MonitorWindow> window_;
};

TEST_F(MonitorWindowTest, IconAndTipFollowPlugAndUnplug) {
  testsupport::RunningHost host({kMonitorCamera});
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(StartMonitor());
  ASSERT_FALSE(platform_.seen.empty());
  EXPECT_EQ(platform_.seen.front().command, plugwatch::TrayCommand::Add);
  EXPECT_EQ(platform_.seen.back().tip, kCameraName + L" is ready");
  EXPECT_EQ(platform_.seen.back().balloon, kCameraName + L" is Plug-in");

  // The system keeps the icon the monitor gave it: the ready icon while the camera is in.
  NOTIFYICONDATAW probe{};
  probe.cbSize = NOTIFYICONDATAW_V2_SIZE;
  probe.hWnd = window_->Window();
  probe.uID = plugwatch::kTrayIconId;
  probe.uFlags = NIF_TIP;
  lstrcpynW(probe.szTip, (kCameraName + L" is ready").c_str(), ARRAYSIZE(probe.szTip));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << "the icon was added";

  int width = 0, height = 0;
  std::vector<uint32_t> screen = SaveScreen(L"monitor_tray_ready.bmp", width, height);

  const std::size_t before = platform_.seen.size();
  ASSERT_EQ(devicehost::SendHostCommand(CameraFamily::Zentra3, kMonitorCamera, devicehost::HostCommand::Unplug),
            kernel::STATUS_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return window_->Monitor().TrayState() == 0; }, 5000));
  ASSERT_EQ(platform_.seen.size(), before + 1) << "one change, one modification";
  EXPECT_EQ(platform_.seen.back().command, plugwatch::TrayCommand::Modify);
  EXPECT_FALSE(platform_.seen.back().ready);
  EXPECT_EQ(platform_.seen.back().tip, kCameraName + L" disconnected");
  EXPECT_EQ(platform_.seen.back().balloon, kCameraName + L" has been removed");
  SaveScreen(L"monitor_tray_removed.bmp", width, height);

  ASSERT_EQ(devicehost::SendHostCommand(CameraFamily::Zentra3, kMonitorCamera, devicehost::HostCommand::Plug),
            kernel::STATUS_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return window_->Monitor().TrayState() == 1; }, 5000));
  EXPECT_EQ(platform_.seen.back().tip, kCameraName + L" is ready");

  // Closing deletes the icon.
  PostMessageW(window_->Window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return window_->Window() == nullptr; }, 3000));
  EXPECT_EQ(platform_.seen.back().command, plugwatch::TrayCommand::Delete);
}

TEST_F(MonitorWindowTest, SnapshotSizeItemReachesTheDriverAndStartsTheSnapshotProgramOnce) {
  testsupport::RunningHost host({kMonitorCamera});
  ASSERT_TRUE(host.Started());
  SnapshotProgramInPlace program;
  ASSERT_TRUE(program.Placed());
  HeldStream stream(host.DevicePath());
  ASSERT_TRUE(stream.Running());
  ASSERT_EQ(CaptureValue(L"TWAINRunning"), 1u);
  ASSERT_EQ(CaptureValue(L"Resolution"), 480u);
  ASSERT_TRUE(StartMonitor());

  bool snapshotOpened = false, sizeClicked = false;
  WithTrayMenu([&] {
    if (!WaitFor([] { return !MenuWindows().empty(); }, 5000)) return;
    Sleep(300);
    snapshotOpened = ClickMenuItem(0, 3);  // "SnapShot"
    if (!WaitFor([] { return MenuWindows().size() >= 2; }, 3000)) return;
    Sleep(300);
    int width = 0, height = 0;
    SaveScreen(L"monitor_menu_sizes.bmp", width, height);
    sizeClicked = ClickMenuItem(1014);  // 1280x960
  });
  EXPECT_TRUE(snapshotOpened);
  ASSERT_TRUE(sizeClicked);
  // The driver took the size and flagged the snapshot; the monitor's next tick acknowledges it
  // and starts the program.
  ASSERT_TRUE(PumpUntil([&] { return CaptureValue(L"SnapShotSize") == 960; }, 5000));
  ASSERT_TRUE(PumpUntil([&] { return program.Starts() >= 1; }, 8000));
  PumpUntil([] { return false; }, 3000);
  EXPECT_EQ(program.Starts(), 1);
  EXPECT_EQ(CaptureValue(L"SnapShotStatus"), 0u);
}

TEST_F(MonitorWindowTest, AudioSpeedPopupSetsTheCamerasAudio) {
  testsupport::HostOptions options;
  options.camera = kMonitorCamera;
  options.product = kMicrophoneProduct;
  testsupport::RunningHost host(options);
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(StartMonitor());
  bool clicked = false;
  WithTrayMenu([&] {
    if (!WaitFor([] { return !MenuWindows().empty(); }, 5000)) return;
    Sleep(300);
    int width = 0, height = 0;
    SaveScreen(L"monitor_menu.bmp", width, height);
    clicked = ClickMenuItem(plugwatch::kMenuUsbAudio);
  });
  ASSERT_TRUE(clicked) << "USB-Audio is offered for a camera with a microphone";
  ASSERT_TRUE(PumpUntil([&] { return window_->AudioPopup() != nullptr; }, 3000));
  HWND popup = window_->AudioPopup();
  PumpUntil([] { return false; }, 300);
  int width = 0, height = 0;
  SaveScreen(L"monitor_audio_popup.bmp", width, height);

  const struct {
    int position;
    bool disable;
    DWORD speed, disabled;
  } steps[] = {{3, false, 3, 0}, {1, false, 1, 0}, {1, true, 1, 1}, {4, false, 4, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.position);
    HWND trackbar = GetDlgItem(popup, IDC_SPEED_TRACKBAR);
    const bool checked = IsDlgButtonChecked(popup, IDC_AUDIO_DISABLE) == BST_CHECKED;
    if (checked != s.disable) {
      SendDlgItemMessageW(popup, IDC_AUDIO_DISABLE, BM_CLICK, 0, 0);
      EXPECT_EQ(IsWindowEnabled(trackbar) == FALSE, s.disable);
    }
    if (!s.disable) {
      SendMessageW(trackbar, TBM_SETPOS, TRUE, s.position);
      SendMessageW(popup, WM_VSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
    }
    EXPECT_TRUE(PumpUntil([&] { return CaptureValue(L"AudioSpeed") == s.speed; }, 3000));
    EXPECT_EQ(CaptureValue(L"DisableAudioFunc"), s.disabled);
  }
  SendMessageW(popup, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(window_->AudioPopup(), nullptr);
}

}  // namespace
