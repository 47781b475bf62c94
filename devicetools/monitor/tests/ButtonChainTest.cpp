// The snapshot button's whole road under Wine with the real programs: a press on the simulated
// camera sets the driver's SnapShotStatus; Plugwatch's poll acknowledges it (sub-command 51) and,
// with a stream running, starts the snapshot program of the Windows folder (Snapwick, which shows
// the frame the driver wrote as Image.DAT, or SnapRelay in its place, which connects once to the
// capture pipe); with no stream it starts AmCap from the working folder, unless an AmCap window
// is there already. Every wait is bounded, and every program the chain started is ended.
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
void EndPrograms(std::initializer_list<const wchar_t*> names) {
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

class ButtonChainTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"Plugwatch", nullptr), nullptr) << "no monitor may run before the test";
    CreateDirectoryW((working_ / L"Resource").GetString(), nullptr);
    const std::wstring folder(working_.Path().GetString());
    values_.push_back(TextValue(HKEY_LOCAL_MACHINE, monitor_test::kCaptureKey, L"WorkingFolder", folder));
    const DWORD height = kSnapshotHeight;
    values_.push_back(std::make_unique<ScopedValue>(HKEY_LOCAL_MACHINE, monitor_test::kCaptureKey, L"SnapShotSize",
                                                    REG_DWORD, &height, DWORD{sizeof height}));
    // The viewer clear of Wine's own tray window at the screen's top left.
    values_.push_back(TextValue(HKEY_CURRENT_USER, L"SOFTWARE\\Corvane\\Zentra3", L"X_POS", L"300"));
    values_.push_back(TextValue(HKEY_CURRENT_USER, L"SOFTWARE\\Corvane\\Zentra3", L"Y_POS", L"150"));
    // The driver reads the snapshot size when the camera starts.
    host_.emplace(testsupport::HostOptions{kChainCamera});
    ASSERT_TRUE(host_->Started());
  }

  void TearDown() override {
    EndPrograms({L"Snapwick.exe", L"AmCap.exe", L"SnapRelay.exe"});
    if (monitor_.hProcess) {
      if (HWND window = FindWindowW(L"Plugwatch", nullptr)) PostMessageW(window, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(monitor_.hProcess, 5000) != WAIT_OBJECT_0) {
        TerminateProcess(monitor_.hProcess, 9);
        WaitForSingleObject(monitor_.hProcess, 5000);
      }
      CloseHandle(monitor_.hThread);
      CloseHandle(monitor_.hProcess);
    }
    host_.reset();
    while (!values_.empty()) values_.pop_back();
  }

  bool StartMonitor() {
    std::wstring command = L"\"" + testsupport::BesideThisProgram(L"Plugwatch.exe") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &monitor_)) {
      return false;
    }
    return WaitFor([] { return FindWindowW(L"Plugwatch", nullptr) != nullptr; }, 10000);
  }

  // The snapshot button held for a while (the driver polls it every 200 ms), then let go.
  void PressSnapshot() {
    ASSERT_EQ(devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, kChainCamera,
                                          devicehost::HostCommand::PressSnapshot),
              kernel::STATUS_SUCCESS);
    Sleep(700);
    ASSERT_EQ(devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, kChainCamera,
                                          devicehost::HostCommand::ReleaseSnapshot),
              kernel::STATUS_SUCCESS);
  }

  std::wstring WorkingFile(const wchar_t* name) const { return std::wstring((working_ / name).GetString()); }

  // Snapwick with the libraries it loads, where the setup package puts it.
  void PlaceSnapwick() {
    for (const wchar_t* file : {L"Snapwick.exe", L"Framework.dll", L"libstdc++-6.dll", L"libgcc_s_seh-1.dll",
                                L"libwinpthread-1.dll"}) {
      ASSERT_TRUE(windowsFolder_.Place(testsupport::BesideThisProgram((std::wstring(L"snapwick\\") + file).c_str()), file))
          << file;
    }
  }

  // The snapshot the driver wrote, checked for the snapshot size's layout.
  std::string Snapshot() const {
    std::string file = testsupport::ReadWholeFile(CString(WorkingFile(L"Resource\\Image.DAT").c_str()));
    EXPECT_EQ(file.size(), 4u + std::size_t{kSnapshotWidth} * kSnapshotHeight * 3 + 2);
    if (file.size() < 4) return {};
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file[at]); };
    EXPECT_EQ(byte(0) | byte(1) << 8, kSnapshotWidth);
    EXPECT_EQ(byte(2) | byte(3) << 8, kSnapshotHeight);
    return file;
  }

  testsupport::TemporaryFolder working_{L"button-chain"};
  // Put back only once TearDown has ended the programs that run from there.
  monitor_test::PlacedFiles windowsFolder_{monitor_test::WindowsFolder()};
  std::vector<std::unique_ptr<ScopedValue>> values_;
  std::optional<testsupport::RunningHost> host_;
  PROCESS_INFORMATION monitor_{};
};

TEST_F(ButtonChainTest, WithAStreamThePressShowsTheDriversSnapshotInSnapwick) {
  ASSERT_NO_FATAL_FAILURE(PlaceSnapwick());
  monitor_test::HeldStream stream(host_->DevicePath());
  ASSERT_TRUE(stream.Running());
  ASSERT_TRUE(StartMonitor());
  PressSnapshot();

  HWND viewer = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (viewer = FindViewer()) != nullptr; }, 20000)) << "Snapwick shows no snapshot";
  EXPECT_EQ(CaptureValue(L"SnapShotStatus"), 0u) << "the monitor acknowledged the snapshot";

  const std::string file = Snapshot();
  ASSERT_FALSE(file.empty());
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file[at]); };

  // The viewer's picture on the screen is the file's, bottom row first in the file (the rows the
  // status bar covers left out).
  constexpr int kRows = 400;
  std::vector<uint32_t> pixels;
  std::size_t differing = 0;
  WaitFor(
      [&] {
        // The window gets its menu bar a little after it shows, which moves the client area.
        POINT origin{0, 0};
        ClientToScreen(viewer, &origin);
        pixels = testsupport::ScreenPixels({origin.x, origin.y, origin.x + kSnapshotWidth, origin.y + kRows});
        differing = 0;
        for (int y = 0; y < kRows; ++y) {
          for (int x = 0; x < kSnapshotWidth; ++x) {
            const std::size_t at = 4 + (std::size_t(kSnapshotHeight - 1 - y) * kSnapshotWidth + x) * 3;
            const uint32_t expected = byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
            if ((pixels[std::size_t(y) * kSnapshotWidth + x] & 0xFFFFFF) != expected) ++differing;
          }
        }
        return differing == 0;
      },
      5000);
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
  EXPECT_EQ(CaptureValue(L"SnapShotStatus"), 0u);
}

TEST_F(ButtonChainTest, WithoutAStreamThePressStartsAmCapOnlyWhileNoneIsOpen) {
  ASSERT_TRUE(CopyFileW(testsupport::BesideThisProgram(L"AmCap.exe").c_str(), WorkingFile(L"AmCap.exe").c_str(), FALSE));
  const std::wstring log = WorkingFile(L"amcap-starts.txt");
  SetEnvironmentVariableW(L"AMCAP_STANDIN_LOG", log.c_str());
  const bool started = StartMonitor();
  SetEnvironmentVariableW(L"AMCAP_STANDIN_LOG", nullptr);
  ASSERT_TRUE(started);
  ASSERT_EQ(CaptureValue(L"TWAINRunning"), 0u);

  PressSnapshot();
  ASSERT_TRUE(WaitFor([&] { return LinesOf(log) >= 1 && FindWindowW(L"AmCap", nullptr); }, 20000));
  EXPECT_EQ(CaptureValue(L"SnapShotStatus"), 0u);
  // Pressed again while AmCap's window is open: acknowledged, and nothing more started.
  PressSnapshot();
  EXPECT_TRUE(WaitFor([] { return CaptureValue(L"SnapShotStatus") == 0; }, 10000));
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

}  // namespace
