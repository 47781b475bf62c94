// The snapshot button's whole road under Wine with the real programs: a press on the simulated
// camera sets the driver's SnapShotStatus; Plugwatch's poll acknowledges it (sub-command 51) and,
// with a stream running, starts the snapshot program of the Windows folder (Snapwick, which shows
// the frame the driver wrote as Image.DAT, or SnapRelay in its place, which connects once to the
// capture pipe); with no stream it starts AmCap from the working folder, unless an AmCap window
// is there already. The Zentra5 road likewise: Plugwatch5x, Snapwick5x and the Zentra5 driver,
// whose snapshot takes the size chosen in the monitor's menu. Every wait is bounded, and every
// program the chain started is ended.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/CapturePipeName.h"
#include "devicetools/monitor/MonitorMenu.h"
#include "devicetools/monitor/MonitorWindow.h"
#include "devicetools/monitor/tests/MonitorTestSupport.h"
#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/CountingPipeServer.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/HostFixture.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TestFiles.h"

namespace {

using monitor_test::CaptureValue;
using monitor_test::WaitFor;

constexpr std::uint32_t kChainCamera = 62;
constexpr int kSnapshotWidth = 640, kSnapshotHeight = 480;

// A value of a key under a root for the test's lifetime; what was there comes back after it.
class ScopedValue {
 public:
  ScopedValue(HKEY root, std::wstring key, std::wstring name, DWORD type, const void* data, DWORD size)
      : root_(root), key_(std::move(key)), name_(std::move(name)) {
    DWORD oldSize = 0;
    if (RegGetValueW(root_, key_.c_str(), name_.c_str(), RRF_RT_ANY, &oldType_, nullptr, &oldSize) == ERROR_SUCCESS) {
      old_.resize(oldSize);
      had_ = RegGetValueW(root_, key_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &oldType_, old_.data(),
                          &oldSize) == ERROR_SUCCESS;
      old_.resize(oldSize);
    }
    RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), type, data, size);
  }
  ~ScopedValue() {
    if (had_) {
      RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), oldType_, old_.data(), static_cast<DWORD>(old_.size()));
    } else {
      RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str());
    }
  }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  HKEY root_;
  std::wstring key_, name_;
  DWORD oldType_ = 0;
  std::vector<BYTE> old_;
  bool had_ = false;
};

std::unique_ptr<ScopedValue> TextValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  return std::make_unique<ScopedValue>(root, key, name, REG_SZ, text.c_str(),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool CaptionStartsWith(HWND window, const wchar_t* text) {
  wchar_t caption[128] = {};
  GetWindowTextW(window, caption, 128);
  return std::wstring_view(caption).starts_with(text);
}

HWND FindViewer() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        if (!IsWindowVisible(window) || !CaptionStartsWith(window, L"SnapShot")) return TRUE;
        *reinterpret_cast<HWND*>(context) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Ends every process of this prefix running one of the programs (a viewer may wait behind a
// message box, so its windows do not tell).
void EndPrograms(const std::vector<const wchar_t*>& names) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    for (const wchar_t* name : names) {
      if (lstrcmpiW(entry.szExeFile, name) != 0) continue;
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
      }
    }
  }
  CloseHandle(snapshot);
}

int LinesOf(const std::wstring& path) {
  std::ifstream in{std::filesystem::path(path)};
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// Snapwick built as `program`, with the libraries it loads, where the setup package puts it.
void PlaceViewer(monitor_test::PlacedFiles& windowsFolder, const wchar_t* program) {
  for (const wchar_t* file : {program, L"Framework.dll", L"libstdc++-6.dll", L"libgcc_s_seh-1.dll",
                              L"libwinpthread-1.dll"}) {
    ASSERT_TRUE(windowsFolder.Place(testsupport::BesideThisProgram((std::wstring(L"snapwick\\") + file).c_str()), file))
        << file;
  }
}

// The snapshot file the driver wrote, checked for the layout of a width x height picture.
std::string SnapshotOfSize(const std::wstring& path, int width, int height) {
  std::string file = testsupport::ReadWholeFile(CString(path.c_str()));
  EXPECT_EQ(file.size(), 4u + std::size_t(width) * height * 3 + 2);
  if (file.size() < 4) return {};
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file[at]); };
  EXPECT_EQ(byte(0) | byte(1) << 8, width);
  EXPECT_EQ(byte(2) | byte(3) << 8, height);
  return file;
}

// The pixels of the viewer's top `rows` rows on the screen that differ from the snapshot file's
// (bottom row first in the file), waiting a little for the window to settle; the screen's
// pixels are left in `pixels`.
std::size_t PixelsDifferingFromFile(HWND viewer, const std::string& file, int width, int height, int rows,
                                    std::vector<uint32_t>& pixels) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file[at]); };
  std::size_t differing = 0;
  WaitFor(
      [&] {
        // The window gets its menu bar a little after it shows, which moves the client area.
        POINT origin{0, 0};
        ClientToScreen(viewer, &origin);
        pixels = testsupport::ScreenPixels({origin.x, origin.y, origin.x + width, origin.y + rows});
        differing = 0;
        for (int y = 0; y < rows; ++y) {
          for (int x = 0; x < width; ++x) {
            const std::size_t at = 4 + (std::size_t(height - 1 - y) * width + x) * 3;
            const uint32_t expected = byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
            if ((pixels[std::size_t(y) * width + x] & 0xFFFFFF) != expected) ++differing;
          }
        }
        return differing == 0;
      },
      5000);
  return differing;
}

// Starts a monitor program beside the test and waits until its window is there.
bool StartProgram(const wchar_t* program, const wchar_t* windowName, PROCESS_INFORMATION& process) {
  std::wstring command = L"\"" + testsupport::BesideThisProgram(program) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  return WaitFor([&] { return FindWindowW(windowName, nullptr) != nullptr; }, 10000);
}

// Asks a started monitor to close, ends it when it does not, and forgets it.
void EndMonitor(const wchar_t* windowName, PROCESS_INFORMATION& process) {
  if (!process.hProcess) return;
  if (HWND window = FindWindowW(windowName, nullptr)) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  process = {};
}

// What one family's chain is made of: its monitor, where its driver and monitor keep their
// values, its camera and the programs a press may start.
struct ChainFamily {
  const wchar_t* monitor;  // the program's window class, and its name without ".exe"
  const wchar_t* captureKey;
  const wchar_t* userKey;
  const wchar_t* workingFolder;
  testsupport::HostOptions host;
  std::vector<const wchar_t*> startedPrograms;
};

// One family's camera in a device host, its driver's working folder of the test's own, and the
// viewer placed clear of Wine's own tray window at the screen's top left; every program the
// chain started is ended after the test.
class ButtonChainFixture : public testing::Test {
 protected:
  explicit ButtonChainFixture(const ChainFamily& family) : family_(family), working_(family.workingFolder) {}

  void SetUp() override {
    ASSERT_EQ(FindWindowW(family_.monitor, nullptr), nullptr) << "no monitor may run before the test";
    CreateDirectoryW((working_ / L"Resource").GetString(), nullptr);
    values_.push_back(TextValue(HKEY_LOCAL_MACHINE, family_.captureKey, L"WorkingFolder", working_.Path().GetString()));
    values_.push_back(TextValue(HKEY_CURRENT_USER, family_.userKey, L"X_POS", L"300"));
    values_.push_back(TextValue(HKEY_CURRENT_USER, family_.userKey, L"Y_POS", L"150"));
  }

  void TearDown() override {
    EndPrograms(family_.startedPrograms);
    EndMonitor(family_.monitor, monitor_);
    host_.reset();
    while (!values_.empty()) values_.pop_back();
  }

  // The driver reads its stored values when the camera starts: the values first, then this.
  void StartHost() {
    host_.emplace(family_.host);
    ASSERT_TRUE(host_->Started());
  }

  bool StartMonitor() { return StartProgram((std::wstring(family_.monitor) + L".exe").c_str(), family_.monitor, monitor_); }

  // The snapshot button held for `heldMs`, then let go.
  void PressSnapshot(DWORD heldMs) {
    ASSERT_EQ(devicehost::SendHostCommand(family_.host.family, family_.host.camera, devicehost::HostCommand::PressSnapshot),
              kernel::STATUS_SUCCESS);
    Sleep(heldMs);
    ASSERT_EQ(devicehost::SendHostCommand(family_.host.family, family_.host.camera, devicehost::HostCommand::ReleaseSnapshot),
              kernel::STATUS_SUCCESS);
  }

  DWORD Capture(const wchar_t* name) const { return CaptureValue(name, family_.captureKey); }
  std::wstring WorkingFile(const wchar_t* name) const { return std::wstring((working_ / name).GetString()); }
  std::wstring SnapshotPath() const { return WorkingFile(L"Resource\\Image.DAT"); }

  const ChainFamily& family_;
  testsupport::TemporaryFolder working_;
  // Put back only once TearDown has ended the programs that run from there.
  monitor_test::PlacedFiles windowsFolder_{monitor_test::WindowsFolder()};
  std::vector<std::unique_ptr<ScopedValue>> values_;
  std::optional<testsupport::RunningHost> host_;
  PROCESS_INFORMATION monitor_{};
};

const ChainFamily kZentra3Chain{L"Plugwatch", monitor_test::kCaptureKey, L"SOFTWARE\\Corvane\\Zentra3", L"button-chain",
                                testsupport::HostOptions{kChainCamera}, {L"Snapwick.exe", L"AmCap.exe", L"SnapRelay.exe"}};

class ButtonChainTest : public ButtonChainFixture {
 protected:
  ButtonChainTest() : ButtonChainFixture(kZentra3Chain) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ButtonChainFixture::SetUp());
    const DWORD height = kSnapshotHeight;
    values_.push_back(std::make_unique<ScopedValue>(HKEY_LOCAL_MACHINE, family_.captureKey, L"SnapShotSize",
                                                    REG_DWORD, &height, DWORD{sizeof height}));
    ASSERT_NO_FATAL_FAILURE(StartHost());
  }

  // The driver polls the button every 200 ms.
  void PressSnapshot() { ButtonChainFixture::PressSnapshot(700); }

  void PlaceSnapwick() { PlaceViewer(windowsFolder_, L"Snapwick.exe"); }

  // The snapshot the driver wrote, checked for the snapshot size's layout.
  std::string Snapshot() const { return SnapshotOfSize(SnapshotPath(), kSnapshotWidth, kSnapshotHeight); }
};

TEST_F(ButtonChainTest, WithAStreamThePressShowsTheDriversSnapshotInSnapwick) {
  ASSERT_NO_FATAL_FAILURE(PlaceSnapwick());
  monitor_test::HeldStream stream(host_->DevicePath());
  ASSERT_TRUE(stream.Running());
  ASSERT_TRUE(StartMonitor());
  PressSnapshot();

  HWND viewer = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (viewer = FindViewer()) != nullptr; }, 20000)) << "Snapwick shows no snapshot";
  EXPECT_EQ(Capture(L"SnapShotStatus"), 0u) << "the monitor acknowledged the snapshot";

  const std::string file = Snapshot();
  ASSERT_FALSE(file.empty());

  // The viewer's picture on the screen is the file's (the rows the status bar covers left out).
  constexpr int kRows = 400;
  std::vector<uint32_t> pixels;
  const std::size_t differing = PixelsDifferingFromFile(viewer, file, kSnapshotWidth, kSnapshotHeight, kRows, pixels);
  EXPECT_EQ(differing, 0u) << "of " << kRows * kSnapshotWidth << " pixels";
  testsupport::DibCanvas canvas(kSnapshotWidth, kRows);
  std::copy(pixels.begin(), pixels.end(), canvas.Bits());
  canvas.Save(testsupport::BesideThisProgram(L"button_chain_snapwick.bmp").c_str());
}

TEST_F(ButtonChainTest, WithSnapRelayInItsPlaceThePressIsOneConnectionToTheCapturePipe) {
  ASSERT_TRUE(windowsFolder_.Place(testsupport::BesideThisProgram(L"SnapRelay.exe"), L"Snapwick.exe"));
  testsupport::CountingPipeServer server(kCapturePipeName);
  ASSERT_TRUE(server.Created());
  server.Serve();
  monitor_test::HeldStream stream(host_->DevicePath());
  ASSERT_TRUE(stream.Running());
  ASSERT_TRUE(StartMonitor());
  PressSnapshot();
  ASSERT_TRUE(server.WaitForConnections(1, 20000));
  Sleep(2000);  // a second start would have come by now
  server.Stop();
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(server.Bytes(), 0);
  EXPECT_EQ(Capture(L"SnapShotStatus"), 0u);
}

TEST_F(ButtonChainTest, WithoutAStreamThePressStartsAmCapOnlyWhileNoneIsOpen) {
  ASSERT_TRUE(CopyFileW(testsupport::BesideThisProgram(L"AmCap.exe").c_str(), WorkingFile(L"AmCap.exe").c_str(), FALSE));
  const std::wstring log = WorkingFile(L"amcap-starts.txt");
  SetEnvironmentVariableW(L"AMCAP_STANDIN_LOG", log.c_str());
  const bool started = StartMonitor();
  SetEnvironmentVariableW(L"AMCAP_STANDIN_LOG", nullptr);
  ASSERT_TRUE(started);
  ASSERT_EQ(Capture(L"TWAINRunning"), 0u);

  PressSnapshot();
  ASSERT_TRUE(WaitFor([&] { return LinesOf(log) >= 1 && FindWindowW(L"AmCap", nullptr); }, 20000));
  EXPECT_EQ(Capture(L"SnapShotStatus"), 0u);
  // Pressed again while AmCap's window is open: acknowledged, and nothing more started.
  PressSnapshot();
  EXPECT_TRUE(WaitFor([&] { return Capture(L"SnapShotStatus") == 0; }, 10000));
  Sleep(2000);
  EXPECT_EQ(LinesOf(log), 1);
}

// A zoom press held for four polls steps the running stream's zoom to 30 and puts the first zoom
// indicator (frame7.DAT of the working folder's Resource folder, white transparent) into the
// picture's top left corner, rows 2 to 49: the next snapshot, as Snapwick shows it, has it.
TEST_F(ButtonChainTest, AZoomPressStepsTheZoomAndTheSnapshotShowsTheIndicator) {
  constexpr int kWidth = 64, kHeight = 48, kTopRow = 2;
  constexpr std::uint32_t kColour = 0x30D020;  // 0x00RRGGBB
  std::string indicator;
  for (int i = 0; i < kWidth * kHeight; ++i) indicator += {char(kColour & 0xFF), char(kColour >> 8 & 0xFF), char(kColour >> 16)};
  ASSERT_TRUE(testsupport::WriteWholeFile(CString(WorkingFile(L"Resource\\frame7.DAT").c_str()), indicator));
  ASSERT_NO_FATAL_FAILURE(PlaceSnapwick());
  monitor_test::HeldStream stream(host_->DevicePath());
  ASSERT_TRUE(stream.Running());
  devicehost::DeviceClient client;
  ASSERT_EQ(client.Open(host_->DevicePath()), kernel::STATUS_SUCCESS);
  const auto zoom = [&] {
    std::int32_t value = -1;
    std::uint32_t flags = 0, capabilities = 0;
    client.GetControl(kernel::ks::PROPSETID_VIDCAP_CAMERACONTROL, 3, value, flags, capabilities);
    return value;
  };
  ASSERT_EQ(zoom(), 0);

  ASSERT_EQ(devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, kChainCamera,
                                        devicehost::HostCommand::PressZoom),
            kernel::STATUS_SUCCESS);
  const bool stepped = WaitFor([&] { return zoom() == 30; }, 5000);
  ASSERT_EQ(devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, kChainCamera,
                                        devicehost::HostCommand::ReleaseZoom),
            kernel::STATUS_SUCCESS);
  ASSERT_TRUE(stepped) << "zoom " << zoom();

  ASSERT_TRUE(StartMonitor());
  PressSnapshot();
  HWND viewer = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (viewer = FindViewer()) != nullptr; }, 20000)) << "Snapwick shows no snapshot";
  const std::string file = Snapshot();
  ASSERT_FALSE(file.empty());
  std::size_t inFile = 0;
  for (int y = kTopRow; y < kTopRow + kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t at = 4 + (std::size_t(kSnapshotHeight - 1 - y) * kSnapshotWidth + x) * 3;
      const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(file[i]); };
      inFile += (byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at)) == kColour;
    }
  }
  EXPECT_EQ(inFile, std::size_t{kWidth} * kHeight);
  std::size_t onScreen = 0;
  WaitFor(
      [&] {
        POINT origin{0, 0};
        ClientToScreen(viewer, &origin);
        const std::vector<uint32_t> pixels =
            testsupport::ScreenPixels({origin.x, origin.y + kTopRow, origin.x + kWidth, origin.y + kTopRow + kHeight});
        onScreen = std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == kColour; });
        return onScreen == pixels.size();
      },
      5000);
  EXPECT_EQ(onScreen, std::size_t{kWidth} * kHeight);
}

// ---- The Zentra5 road ----

constexpr std::uint32_t kChain5Camera = 64;

// The viewer's outer size for a picture of width x height, as Snapwick sizes its window.
SIZE ViewerSizeFor(int width, int height) {
  return {width + 2 * GetSystemMetrics(SM_CXFRAME) - 2,
          height + GetSystemMetrics(SM_CYCAPTION) + 4 * GetSystemMetrics(SM_CYFRAME) + 30};
}

SIZE WindowSize(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

const ChainFamily kZentra5Chain{L"Plugwatch5x", monitor_test::kCapture5Key, L"SOFTWARE\\Corvane\\Zentra5",
                                L"button-chain-5x",
                                testsupport::HostOptions{.camera = kChain5Camera, .product = 0x0501,
                                                         .family = devicehost::CameraFamily::Zentra5},
                                {L"Snapwick5x.exe"}};

class Zentra5ButtonChainTest : public ButtonChainFixture {
 protected:
  Zentra5ButtonChainTest() : ButtonChainFixture(kZentra5Chain) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ButtonChainFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(PlaceViewer(windowsFolder_, L"Snapwick5x.exe"));
  }

  // The snapshot file once it holds the whole picture of width x height (the driver may still
  // be writing it when the status is set).
  std::string WrittenSnapshot(int width, int height) const {
    const std::size_t whole = 4u + std::size_t(width) * height * 3 + 2;
    WaitFor([&] { return testsupport::ReadWholeFile(CString(SnapshotPath().c_str())).size() >= whole; }, 10000);
    return SnapshotOfSize(SnapshotPath(), width, height);
  }
};

// The button held for three seconds (the driver needs three pressed polls, more than a second),
// then let go: the driver flags the snapshot and writes the stream's next picture; only then does
// Plugwatch5x start, acknowledge it and start Snapwick5x, which shows that picture.
TEST_F(Zentra5ButtonChainTest, APressDuringAStreamIsFlaggedWrittenAndShownBySnapwick5x) {
  constexpr int kWidth = 640, kHeight = 480;
  monitor_test::HeldStream stream(host_->DevicePath());
  ASSERT_TRUE(stream.Running());
  ASSERT_EQ(Capture(L"SnapShotSize"), DWORD{kHeight});
  ASSERT_EQ(Capture(L"TWAINRunning"), 1u);
  DeleteFileW(SnapshotPath().c_str());
  ASSERT_NO_FATAL_FAILURE(PressSnapshot(3000));
  ASSERT_TRUE(WaitFor([&] { return Capture(L"SnapShotStatus") == 1; }, 10000)) << "the driver flags the press";
  const std::string file = WrittenSnapshot(kWidth, kHeight);
  ASSERT_FALSE(file.empty());

  ASSERT_TRUE(StartMonitor());
  HWND viewer = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (viewer = FindViewer()) != nullptr; }, 20000)) << "Snapwick5x shows no snapshot";
  EXPECT_TRUE(WaitFor([&] { return Capture(L"SnapShotStatus") == 0; }, 5000)) << "the monitor acknowledged it";
  const SIZE expected = ViewerSizeFor(kWidth, kHeight);
  EXPECT_TRUE(WaitFor([&] { return WindowSize(viewer).cx == expected.cx && WindowSize(viewer).cy == expected.cy; },
                      5000))
      << WindowSize(viewer).cx << " x " << WindowSize(viewer).cy;
  constexpr int kRows = 400;
  std::vector<uint32_t> pixels;
  EXPECT_EQ(PixelsDifferingFromFile(viewer, file, kWidth, kHeight, kRows, pixels), 0u) << "of " << kRows * kWidth;
}

// Every size the menu offers for the running stream's window, chosen as the menu's command
// does, gives an Image.DAT of that size and a Snapwick5x window sized to show it whole.
TEST_F(Zentra5ButtonChainTest, EachSnapshotSizeOfTheMenuGivesAViewerOfThatSize) {
  monitor_test::HeldStream stream(host_->DevicePath());
  ASSERT_TRUE(stream.Running());
  CoInitialize(nullptr);
  {
    plugwatch::SystemPlatform platform(plugwatch::kZentra5Monitor);
    plugwatch::MonitorWindow window(plugwatch::kZentra5Monitor, platform, GetModuleHandleW(nullptr), false);
    ASSERT_NE(window.Window(), nullptr);
    ASSERT_TRUE(monitor_test::PumpUntil([&] { return window.Monitor().TrayState() == 1; }, 20000));
    plugwatch::MenuPlan plan;
    ASSERT_TRUE(plugwatch::PlanMenu(window.Monitor().ReadMenuFacts(), 0x0409,
                                    [](UINT id) { return plugwatch::ModuleString(GetModuleHandleW(nullptr), id, 0x0409); },
                                    plan));
    ASSERT_EQ(plan.sizes.size(), 7u) << "the 640 x 480 window's sizes";
    for (const plugwatch::MenuEntry& size : plan.sizes) {
      SCOPED_TRACE(std::string(size.text.begin(), size.text.end()));
      int width = 0, height = 0;
      ASSERT_EQ(swscanf(size.text.c_str(), L"%dx%d", &width, &height), 2);
      DeleteFileW(SnapshotPath().c_str());
      window.Monitor().RequestSnapshot(size.id);
      HWND viewer = nullptr;
      ASSERT_TRUE(monitor_test::PumpUntil([&] { return (viewer = FindViewer()) != nullptr; }, 30000))
          << "Snapwick5x shows no snapshot";
      EXPECT_FALSE(WrittenSnapshot(width, height).empty());
      EXPECT_EQ(Capture(L"SnapShotStatus"), 0u);
      const SIZE expected = ViewerSizeFor(width, height);
      EXPECT_TRUE(monitor_test::PumpUntil(
          [&] { return WindowSize(viewer).cx == expected.cx && WindowSize(viewer).cy == expected.cy; }, 5000))
          << WindowSize(viewer).cx << " x " << WindowSize(viewer).cy;
      EndPrograms({L"Snapwick5x.exe"});
      ASSERT_TRUE(monitor_test::PumpUntil([] { return FindViewer() == nullptr; }, 5000));
    }
  }
  CoUninitialize();
}

}  // namespace
