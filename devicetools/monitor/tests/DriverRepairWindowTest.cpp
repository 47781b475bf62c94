// The Zentra5 monitor's driver repair on the real system: a camera that the class driver holds
// ("usbvideo": its capture interface is present, the family's driver never reports DeviceReady)
// makes the monitor run the driver package's installer (the stand-in DPInst.exe in the driver
// package folder, beside the family's INF) once, which binds the family's driver, and the camera
// is then ready; kept plugged it is not run again, plugged in again it is run once more. A
// healthy camera unplugged and plugged in again over and over never makes it run.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "devicetools/installer/InstallerPlaces.h"
#include "devicetools/monitor/MonitorWindow.h"
#include "devicetools/monitor/tests/MonitorTestSupport.h"
#include "testsupport/HostFixture.h"
#include "testsupport/ProgramFolder.h"

namespace {

using monitor_test::PumpUntil;

constexpr std::uint32_t kRepairCamera = 63;
constexpr std::uint32_t kStormCamera = 65;

// The driver package folder with the stand-in installer and the family's INF for one test; the
// log of the installer's command lines beside the test program.
class InstallerInPackageFolder {
 public:
  InstallerInPackageFolder() : folder_(PackageFolder()), files_(folder_) {
    std::filesystem::create_directories(std::filesystem::path(folder_));
    placed_ = files_.Place(testsupport::BesideThisProgram(L"DPInst.exe"), L"DPInst.exe") &&
              files_.Place(testsupport::BesideThisProgram(L"package\\Zentra5\\Zencam5x.inf"), L"Zencam5x.inf");
    log_ = testsupport::BesideThisProgram(L"driverinstaller_runs.txt");
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"DRIVERINSTALLER_STANDIN_LOG", log_.c_str());
  }
  ~InstallerInPackageFolder() { SetEnvironmentVariableW(L"DRIVERINSTALLER_STANDIN_LOG", nullptr); }
  bool Placed() const { return placed_; }
  std::wstring Program() const { return folder_ + L"\\DPInst.exe"; }
  std::vector<std::string> Runs() const {
    std::ifstream in{std::filesystem::path(log_)};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  static std::wstring PackageFolder() {
    const std::optional<std::wstring> programFiles = setuvia::ProgramFilesFolder(setuvia::SystemPlaces());
    return programFiles.value_or(L"C:\\Program Files") + L"\\Corvane\\Driver\\Zentra5";
  }
  std::wstring folder_;
  monitor_test::PlacedFiles files_;
  std::wstring log_;
  bool placed_ = false;
};

testsupport::HostOptions ClassDriverCamera() {
  testsupport::HostOptions options{kRepairCamera};
  options.family = devicehost::CameraFamily::Zentra5;
  options.product = 0x0501;
  options.classDriver = true;
  return options;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(DriverRepairWindow, AClassDriverCameraGetsTheFamilysDriverOncePerAppearance) {
  CoInitialize(nullptr);
  InstallerInPackageFolder installer;
  ASSERT_TRUE(installer.Placed());
  // As a driver that never started leaves it.
  const DWORD notReady = 0;
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, monitor_test::kCapture5Key, L"DeviceReady", REG_DWORD, &notReady, sizeof notReady),
            ERROR_SUCCESS);
  const std::string expectedRun = "\"" + Narrow(installer.Program()) + "\" /f /lm";
  {
    auto host = std::make_unique<testsupport::RunningHost>(ClassDriverCamera());
    ASSERT_TRUE(host->Started());
    plugwatch::SystemPlatform platform(plugwatch::kZentra5Monitor);
    plugwatch::MonitorWindow window(plugwatch::kZentra5Monitor, platform, GetModuleHandleW(nullptr), false);
    ASSERT_NE(window.Window(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window.Monitor().TrayState() == 1; }, 40000))
        << "the repaired camera is ready";
    ASSERT_EQ(installer.Runs(), std::vector<std::string>{expectedRun});
    // Kept plugged in: no second run.
    PumpUntil([] { return false; }, 3000);
    EXPECT_EQ(installer.Runs().size(), 1u);
    EXPECT_EQ(window.Monitor().TrayState(), 1);

    // Unplugged (the host ends) and plugged in again under the class driver: one more run.
    ASSERT_TRUE(host->Stop());
    ASSERT_TRUE(PumpUntil([&] { return window.Monitor().TrayState() == 0; }, 10000));
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, monitor_test::kCapture5Key, L"DeviceReady", REG_DWORD, &notReady,
                              sizeof notReady),
              ERROR_SUCCESS);
    host = std::make_unique<testsupport::RunningHost>(ClassDriverCamera());
    ASSERT_TRUE(host->Started());
    ASSERT_TRUE(PumpUntil([&] { return window.Monitor().TrayState() == 1; }, 40000));
    EXPECT_EQ(installer.Runs(), (std::vector<std::string>{expectedRun, expectedRun}));
  }
  CoUninitialize();
}

// Each unplug clears DeviceReady while the monitor may be between its look at the capture
// interface and its look at DeviceReady; the unplugs land at every phase of the monitor's
// once-a-second tick. As many cycles as a minute allows, or UNPLUG_STORM_CYCLES of them.
TEST(DriverRepairWindow, AStormOfUnplugsOfAHealthyCameraNeverRunsTheInstaller) {
  CoInitialize(nullptr);
  InstallerInPackageFolder installer;
  ASSERT_TRUE(installer.Placed());
  wchar_t wanted[16] = {};
  const int cycles = GetEnvironmentVariableW(L"UNPLUG_STORM_CYCLES", wanted, 16) ? _wtoi(wanted) : 0;
  constexpr ULONGLONG kStormMs = 60'000;
  testsupport::HostOptions options{kStormCamera};
  options.family = devicehost::CameraFamily::Zentra5;
  options.product = 0x0501;
  int done = 0;
  {
    testsupport::RunningHost host(options);
    ASSERT_TRUE(host.Started());
    plugwatch::SystemPlatform platform(plugwatch::kZentra5Monitor);
    plugwatch::MonitorWindow window(plugwatch::kZentra5Monitor, platform, GetModuleHandleW(nullptr), false);
    ASSERT_NE(window.Window(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window.Monitor().TrayState() == 1; }, 20000));
    // Sent from a thread of its own: the host's device-change broadcasts wait for this thread's
    // window, so the thread goes on pumping meanwhile.
    const auto command = [&](devicehost::HostCommand what) {
      auto sent = std::async(std::launch::async, [what] {
        return devicehost::SendHostCommand(devicehost::CameraFamily::Zentra5, kStormCamera, what);
      });
      PumpUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
      return sent.get();
    };
    const ULONGLONG end = GetTickCount64() + kStormMs;
    while (cycles > 0 ? done < cycles : GetTickCount64() < end) {
      ASSERT_EQ(command(devicehost::HostCommand::Unplug), kernel::STATUS_SUCCESS);
      PumpUntil([] { return false; }, static_cast<DWORD>(done * 137 % 700));
      ASSERT_EQ(command(devicehost::HostCommand::Plug), kernel::STATUS_SUCCESS);
      PumpUntil([] { return false; }, static_cast<DWORD>(done * 89 % 500));
      ++done;
    }
    ASSERT_TRUE(PumpUntil([&] { return window.Monitor().TrayState() == 1; }, 20000)) << "ready after the storm";
  }
  std::printf("unplug storm: %d cycles, the installer ran %zu times\n", done, installer.Runs().size());
  EXPECT_GT(done, 0);
  EXPECT_EQ(installer.Runs(), std::vector<std::string>{});
  CoUninitialize();
}

}  // namespace
