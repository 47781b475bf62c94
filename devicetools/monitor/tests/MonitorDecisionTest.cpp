// The monitor's decisions on a platform of plain values: the presence test and the tray state
// over ticks, the snapshot poll, the commands of the menu, the Zentra5 repair seam.
#include <gtest/gtest.h>

#include "devicetools/monitor/DeviceMonitor.h"
#include "devicetools/monitor/tests/FakeMonitorPlatform.h"

namespace {

using monitortest::FakeMonitorPlatform;
using monitortest::SentControl;
using plugwatch::DeviceMonitor;
using plugwatch::TrayCommand;

// The same text as PlugCamera's default name, so expectations built from it fit a camera plugged
// without an argument.
const std::wstring kCamera = L"Corvane Zentra3 USB Camera";

// One row of the presence test: the platform's state, then what two looks in a row must give.
struct PresenceCase {
  const char* what;
  DWORD deviceReady;
  std::optional<std::wstring> deviceName;
  std::optional<std::vector<std::wstring>> devices;
  bool bindSucceeds;
  // Expected on the first and second tick.
  bool firstPresent, secondPresent;
  // Position in the device list, not a count: 2 means the third device.
  std::optional<std::size_t> bound;  // the device bound on the second tick
  std::wstring nameAfter;
};

// The first look never finds the camera, even when all is in place, because it only picks up
// DeviceName; the second can match that name against the device list. With DeviceName "Corv" and
// three devices, entries 0 and 2 agree in four characters, so 2 is bound and the monitor takes
// over its full name, "Corvane second". A camera that is not ready leaves the name at "Device",
// whereas a failed match keeps the name already read.
TEST(MonitorPresence, DecidesByReadyNameAndFriendlyNames) {
  const std::vector<std::wstring> two = {L"Corvane first", L"Other camera", L"Corvane second"};
  const PresenceCase cases[] = {
      {"ready and listed: present from the second tick", 1, kCamera, std::vector{kCamera}, true, false, true, 0,
       kCamera},
      {"not ready", 0, kCamera, std::vector{kCamera}, true, false, false, std::nullopt, L"Device"},
      {"DeviceName missing: never present", 1, std::nullopt, std::vector{kCamera}, true, false, false, std::nullopt,
       L"Device"},
      {"four characters agree, the last match wins", 1, L"Corv", two, true, false, true, 2, L"Corvane second"},
      {"no friendly name agrees", 1, kCamera, std::vector<std::wstring>{L"Other camera"}, true, false, false,
       std::nullopt, kCamera},
      {"the device enumeration fails", 1, kCamera, std::nullopt, true, false, false, std::nullopt, kCamera},
      {"the filter cannot be bound", 1, kCamera, std::vector{kCamera}, false, false, false, std::nullopt, kCamera},
      {"a name shorter than four characters must match whole", 1, L"Cor", std::vector{kCamera}, true, false, false,
       std::nullopt, L"Cor"},
  };
  for (const PresenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMonitorPlatform platform;
    platform.capture[L"DeviceReady"] = c.deviceReady;
    // Left out of the map when the row has no name, which the platform reports as a missing value,
    // not as an empty text.
    if (c.deviceName) platform.texts[L"DeviceName"] = *c.deviceName;
    platform.devices = c.devices;
    platform.bindSucceeds = c.bindSucceeds;
    DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
    EXPECT_EQ(monitor.FindCaptureDevice(), c.firstPresent);
    EXPECT_EQ(monitor.FindCaptureDevice(), c.secondPresent);
    // FindCaptureDevice leaves the filter bound for its caller, so the binding can be checked
    // here; Tick releases it before it returns.
    EXPECT_EQ(platform.bound, c.bound);
    EXPECT_EQ(monitor.DeviceName(), c.nameAfter);
  }
}

// The tray is called on the first tick, to add the icon, and after that only when presence
// changes. Once the name has been read, a camera that comes back is present on the same tick, as
// the last row shows; only the very first tick lags behind.
TEST(MonitorPresence, TrayFollowsPresenceAndChangesOnlyOnAChange) {
  FakeMonitorPlatform platform;
  platform.PlugCamera();
  DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
  // present per tick (the first tick reads DeviceName and counts as absent)
  const struct {
    DWORD ready;
    int state;
    // Empty when the tick must leave the tray alone.
    std::optional<TrayCommand> command;
    std::wstring tip, balloon;
  } ticks[] = {
      // The first tick reads DeviceName, which the texts already show.
      {1, 0, TrayCommand::Add, kCamera + L" disconnected", kCamera + L" has been removed"},
      {1, 1, TrayCommand::Modify, kCamera + L" is ready", kCamera + L" is Plug-in"},
      {1, 1, std::nullopt, L"", L""},
      {0, 0, TrayCommand::Modify, kCamera + L" disconnected", kCamera + L" has been removed"},
      {0, 0, std::nullopt, L"", L""},
      {1, 1, TrayCommand::Modify, kCamera + L" is ready", kCamera + L" is Plug-in"},
  };
  int tick = 0;
  for (const auto& t : ticks) {
    SCOPED_TRACE(testing::Message() << "tick " << tick++);
    platform.capture[L"DeviceReady"] = t.ready;
    // Cleared before each tick, so that the size check below counts this tick's calls alone.
    platform.tray.clear();
    monitor.Tick();
    EXPECT_EQ(monitor.TrayState(), t.state);
    EXPECT_FALSE(platform.CameraBound()) << "the filter lives only within the tick";
    if (!t.command) {
      EXPECT_TRUE(platform.tray.empty());
      continue;
    }
    ASSERT_EQ(platform.tray.size(), 1u);
    EXPECT_EQ(platform.tray[0].command, *t.command);
    // The ready flag handed to the tray has to agree with the state that the monitor reports.
    EXPECT_EQ(platform.tray[0].ready, t.state == 1);
    EXPECT_EQ(platform.tray[0].tip, t.tip);
    EXPECT_EQ(platform.tray[0].balloon, t.balloon);
  }
  platform.tray.clear();
  // Removal is asked for directly, without a tick, and must give exactly one Delete.
  monitor.RemoveTrayIcon();
  ASSERT_EQ(platform.tray.size(), 1u);
  EXPECT_EQ(platform.tray[0].command, TrayCommand::Delete);
}

// Without DeviceName the camera never counts as present, although it is ready and listed, so the
// name stays at "Device".
TEST(MonitorPresence, WithoutDeviceNameTheTipNamesDevice) {
  FakeMonitorPlatform platform;
  platform.PlugCamera();
  platform.texts.erase(L"DeviceName");
  DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
  // Three ticks are enough for a named camera to be added and then turn ready. Here only the first
  // may call the tray, since the state never changes.
  for (int i = 0; i < 3; ++i) monitor.Tick();
  ASSERT_EQ(platform.tray.size(), 1u);
  EXPECT_EQ(platform.tray[0].command, TrayCommand::Add);
  EXPECT_EQ(platform.tray[0].tip, L"Device disconnected");
  EXPECT_EQ(platform.tray[0].balloon, L"Device has been removed");
}

TEST(MonitorPresence, TipIsCutToTheTrayLimit) {
  const std::wstring longName(119, L'N');
  // 119 characters and the 9 of " is ready" make 128, one more than fits beside the terminator in
  // the tray's 128-character tip, so one character is cut.
  EXPECT_EQ(plugwatch::TrayTip(true, longName).size(), 127u);
  // The same name with 17 more characters makes 136 and is not cut: the tip's limit does not apply
  // to the balloon.
  EXPECT_EQ(plugwatch::TrayBalloon(false, longName), longName + L" has been removed");
}

// One row of the snapshot poll: the flags and surroundings that the monitor finds, then the calls
// it must make.
struct SnapshotCase {
  const char* what;
  // The first two are set among the capture values and the third among the user values, so they
  // reach the monitor through different queries.
  DWORD status, twainRunning, twainApRunning;
  bool amCapWindow;
  bool workingFolder;
  HRESULT acknowledgement;
  // Whether the acknowledgement is sent, not whether it succeeds: the row with E_FAIL expects it
  // too.
  bool acknowledged;
  std::vector<std::wstring> started;
};

// SnapShotStatus asks for action, TWAINRunning tells whether a stream is open, and TwainApRunning
// leaves the snapshot to the program that previews. With 1, 1, 0 the snapshot program starts; with
// 1, 0, 0 it is AmCap; with 1, 1, 1 nothing is even acknowledged. Where the monitor does act, the
// acknowledgement comes first, and a refused one stops the start.
TEST(MonitorSnapshotPoll, ActsOnTheDriversFlag) {
  const std::wstring amCap = L"C:\\Program Files\\Corvane\\AmCap.exe";
  // Comes from the Windows folder, whereas AmCap comes from WorkingFolder; that is why a missing
  // WorkingFolder stops only AmCap.
  const std::wstring viewer = L"C:\\windows\\Snapwick.exe";
  const SnapshotCase cases[] = {
      {"no snapshot", 0, 1, 0, false, true, S_OK, false, {}},
      {"no stream open: AmCap", 1, 0, 0, false, true, S_OK, true, {amCap}},
      {"no stream, AmCap already open: cleared, nothing started", 1, 0, 0, true, true, S_OK, true, {}},
      {"no stream, no WorkingFolder: cleared, nothing started", 1, 0, 0, false, false, S_OK, true, {}},
      {"stream of a TWAIN program that previews: left for it", 1, 1, 1, false, true, S_OK, false, {}},
      {"stream of another program: the snapshot program", 1, 1, 0, false, true, S_OK, true, {viewer}},
      {"any flag value counts", 7, 1, 0, false, true, S_OK, true, {viewer}},
      {"acknowledgement refused: nothing started, tried again next tick", 1, 1, 0, false, true, E_FAIL, true, {}},
  };
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMonitorPlatform platform;
    platform.PlugCamera();
    platform.capture[L"SnapShotStatus"] = c.status;
    platform.capture[L"TWAINRunning"] = c.twainRunning;
    platform.user[L"TwainApRunning"] = c.twainApRunning;
    if (c.amCapWindow) platform.windows.push_back(L"AmCap");
    if (c.workingFolder) platform.texts[L"WorkingFolder"] = L"C:\\Program Files\\Corvane";
    platform.setResult = c.acknowledgement;
    platform.endpoints = std::nullopt;
    DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
    // The first tick only reads the name, so the poll acts on the second. The fake never clears
    // SnapShotStatus, and a third tick would acknowledge the snapshot again.
    monitor.Tick();
    monitor.Tick();
    std::vector<SentControl> acknowledgements;
    for (const SentControl& s : platform.sent) {
      // Flag 51 marks the acknowledgement; other controls that a tick may send are left out of the
      // comparison.
      if (s.flags == 51) acknowledgements.push_back(s);
    }
    const std::vector<SentControl> expected =
        c.acknowledged ? std::vector<SentControl>{{1291, 0, 51}} : std::vector<SentControl>{};
    EXPECT_EQ(acknowledgements, expected);
    EXPECT_EQ(platform.started, c.started);
    // One pause of 1000 ms follows each accepted acknowledgement, even in the rows where no
    // program is started afterwards.
    EXPECT_EQ(platform.pauses, (c.acknowledged && SUCCEEDED(c.acknowledgement)) ? std::vector<DWORD>{1000}
                                                                                  : std::vector<DWORD>{});
  }
}

// The flags are the same for both families, so the program's name can differ only through the
// family's own table. TwainApRunning is not set and reads as 0, which leads to the snapshot
// program.
TEST(MonitorSnapshotPoll, EachFamilyStartsItsOwnProgram) {
  for (const plugwatch::MonitorFamily* family : {&plugwatch::kZentra3Monitor, &plugwatch::kZentra5Monitor}) {
    SCOPED_TRACE(testing::Message() << family->windowName);
    FakeMonitorPlatform platform;
    platform.PlugCamera();
    platform.capture[L"SnapShotStatus"] = 1;
    platform.capture[L"TWAINRunning"] = 1;
    DeviceMonitor monitor(*family, platform);
    monitor.Tick();
    monitor.Tick();
    EXPECT_EQ(platform.started, std::vector<std::wstring>{std::wstring(L"C:\\windows\\") + family->snapshotProgram});
  }
}

// Each command looks for the camera itself, sends its control or shows its page, and lets go of
// the camera again. The camera is then made not ready, and the same commands must do nothing.
TEST(MonitorCommands, SnapshotSizesAudioSpeedAndPagesReachTheCamera) {
  FakeMonitorPlatform platform;
  platform.PlugCamera();
  DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
  monitor.Tick();  // reads DeviceName
  // Menu items 1008 to 1020 map to these heights in order: 1008 gives 120, 1012 gives 480 and 1020
  // gives 3000.
  const long heights[] = {120, 144, 240, 288, 480, 600, 960, 1024, 1200, 1920, 2400, 2880, 3000};
  for (UINT item = 1008; item <= 1020; ++item) monitor.RequestSnapshot(item);
  // One past the last size: it must send nothing, which the count of 13 below confirms.
  monitor.RequestSnapshot(1021);
  ASSERT_EQ(platform.sent.size(), 13u);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(platform.sent[i], (SentControl{1291, heights[i], 32}));
  platform.sent.clear();
  const struct {
    DWORD speed;
    bool disabled;
    // The speed is in the low bits and the disabled state adds 0x10000, so speed 2 when disabled
    // is sent as 0x10002.
    long value;
  } speeds[] = {{0, false, 0}, {4, false, 4}, {2, true, 0x10002}};
  for (const auto& s : speeds) EXPECT_TRUE(monitor.SetAudioSpeed(s.speed, s.disabled));
  ASSERT_EQ(platform.sent.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(platform.sent[i], (SentControl{1291, speeds[i].value, 50}));
  monitor.ShowPropertyPage(false);
  monitor.ShowPropertyPage(true);
  ASSERT_EQ(platform.frames.size(), 2u);
  // CLSIDs are compared by value; false asked for the video page and true for the effect page.
  EXPECT_TRUE(IsEqualCLSID(platform.frames[0], plugwatch::kZentra3Monitor.videoPage));
  EXPECT_TRUE(IsEqualCLSID(platform.frames[1], plugwatch::kZentra3Monitor.effectPage));
  EXPECT_FALSE(platform.CameraBound());

  // Without the camera nothing is sent.
  platform.capture[L"DeviceReady"] = 0;
  platform.sent.clear();
  // A valid size, so that nothing is sent because of the absent camera and not because of the item
  // number.
  monitor.RequestSnapshot(1012);
  EXPECT_FALSE(monitor.SetAudioSpeed(1, false));
  monitor.ShowPropertyPage(false);
  EXPECT_TRUE(platform.sent.empty());
  // Still the two pages from before: the last call has added none.
  EXPECT_EQ(platform.frames.size(), 2u);
}

// No camera is plugged in and no tick has run, so starting AmCap depends on its window and
// WorkingFolder alone.
TEST(MonitorCommands, AmCapOnlyWithoutItsWindowAndWithAWorkingFolder) {
  const struct {
    bool window;
    std::optional<std::wstring> folder;
    std::vector<std::wstring> started;
  } cases[] = {
      {false, L"D:\\Cam", {L"D:\\Cam\\AmCap.exe"}},
      {true, L"D:\\Cam", {}},
      {false, std::nullopt, {}},
      {false, std::wstring(300, L'x'), {}},  // longer than the value may be
  };
  for (const auto& c : cases) {
    FakeMonitorPlatform platform;
    if (c.window) platform.windows.push_back(L"AmCap");
    // A folder that is not set stays out of the map, so the query finds no value.
    if (c.folder) platform.texts[L"WorkingFolder"] = *c.folder;
    DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
    monitor.LaunchCaptureApp();
    EXPECT_EQ(platform.started, c.started);
  }
}

// A repair needs an interface that the probe finds while DeviceReady stays 0. It then disarms
// itself, and only a probe that finds no camera arms it again. The first part walks through that
// cycle; the later parts cover cameras that change during a tick, and the builds and systems that
// take no part.
TEST(MonitorRepairSeam, Zentra5ProbesAndRepairsOnceWhileArmed) {
  EXPECT_EQ(plugwatch::SystemVersionClass(5, 0), 2);
  EXPECT_EQ(plugwatch::SystemVersionClass(5, 1), 3);
  EXPECT_EQ(plugwatch::SystemVersionClass(6, 1), 4);
  EXPECT_EQ(plugwatch::SystemVersionClass(10, 0), 1);

  FakeMonitorPlatform platform;
  platform.PlugCamera();
  // The interface is still found, as probe is true by default, but the driver has not reported
  // ready: the state that calls for a repair. The default version 6.1 is class 4, which allows it.
  platform.capture[L"DeviceReady"] = 0;
  DeviceMonitor monitor(plugwatch::kZentra5Monitor, platform);
  monitor.Tick();
  monitor.Tick();
  EXPECT_EQ(platform.repairs, 1) << "the repair runs once, then waits to be armed again";
  platform.probe = false;
  monitor.Tick();  // the probe finds no camera: absent, armed again
  platform.probe = true;
  monitor.Tick();
  EXPECT_EQ(platform.repairs, 2);

  // A healthy camera unplugged between the probe and the look at DeviceReady (its interface
  // withdrawn, then DeviceReady cleared) is not repaired; one plugged in again between the two
  // looks at DeviceReady is not either.
  struct Race {
    const char* name;
    // Number of the probe after which the camera changes, counted from 1 within the run.
    int changeAfterProbe;
    bool replugged;
  };
  for (const Race race : {Race{"unplugged after the probe", 1, false}, Race{"plugged in again meanwhile", 2, true}}) {
    SCOPED_TRACE(race.name);
    FakeMonitorPlatform healthy;
    healthy.PlugCamera();
    // The unplugged camera starts out ready; the one plugged in again starts as not ready, so the
    // monitor has to get as far as its second probe before the camera recovers.
    healthy.capture[L"DeviceReady"] = race.replugged ? 0 : 1;
    int probes = 0;
    healthy.afterProbe = [&] {
      // Acts only after the chosen probe, whose own answer is already fixed. In the first race the
      // monitor therefore sees the interface, then DeviceReady at 0, and only another probe can
      // tell it that the camera is gone.
      if (++probes != race.changeAfterProbe) return;
      healthy.probe = race.replugged;
      healthy.capture[L"DeviceReady"] = race.replugged ? 1 : 0;
    };
    DeviceMonitor watched(plugwatch::kZentra5Monitor, healthy);
    // One tick is enough, as the whole race takes place between the looks of a single tick.
    watched.Tick();
    EXPECT_EQ(healthy.repairs, 0);
  }

  // Version class 2 (5.0) neither probes nor repairs; the Zentra3 build never does.
  for (auto [family, major, minor] : {std::tuple{&plugwatch::kZentra5Monitor, 5u, 0u},
                                      std::tuple{&plugwatch::kZentra3Monitor, 6u, 1u}}) {
    FakeMonitorPlatform other;
    other.PlugCamera();
    other.capture[L"DeviceReady"] = 0;
    other.probe = false;
    other.major = major;
    other.minor = minor;
    DeviceMonitor plain(*family, other);
    plain.Tick();
    plain.Tick();
    EXPECT_EQ(other.repairs, 0);
  }
}

}  // namespace
