// The button thread on the manual clock over the simulated camera's port: press patterns poll by
// poll against the snapshot status and request, the zoom steps, the indicator and the stored
// values; the pauses between polls; and the end of the thread when it is told to stop.
#include "drivers/zentra3/button_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "drivers/zentra3/testsupport/control_fixture.h"
#include "drivers/zentra3/testsupport/device_fixture.h"
#include "kernel/clock.h"

namespace zentrax {
namespace {

using namespace kernel;
using sim::zentra3::Buttons;
using testing::ChipRoad;
using testing::LoggedEffects;
using testing::LoggedPower;
using testing::RecordingRegistry;
using testing::SettingChange;

// A button thread with all it needs, but not yet started: a test sets the state and the buttons
// first, then calls Start and moves the clock by hand. The thread is polled only as far as the
// clock is advanced, which makes each poll's time exact.
struct ButtonRig {
  ButtonRig() {
    controls.Facts().sensorCode = 8;
    controls.State().zoom = 0;
  }
  // Ends the thread while the members it uses still exist, also when a failed ASSERT leaves the
  // test early. After a test that stopped the thread itself, this is a second Stop.
  ~ButtonRig() { StopWithClock(); }

  // Queues one port read per character: '.' nothing pressed, 'S' snapshot, 'Z' zoom, 'B' both.
  void Script(const std::string& polls) {
    road.usb.With([&](sim::zentra3::Camera& c) {
      for (char p : polls) {
        const std::uint8_t pressed = p == 'S' ? Buttons::kSnapshot : p == 'Z' ? Buttons::kZoom
                                     : p == 'B' ? Buttons::kSnapshot | Buttons::kZoom : 0;
        // The 1 makes the entry last for one read, so the string's length is the number of polls:
        // "ZZSZZ" is five.
        c.BridgeChip().ButtonPort().Script(pressed, 1);
      }
      return 0;
    });
  }
  bool ScriptDone() {
    return road.usb.With([](sim::zentra3::Camera& c) { return c.BridgeChip().ButtonPort().Idle(); });
  }
  // Lets the thread poll until the script is used up.
  void RunScript() {
    while (!ScriptDone()) clock.Advance(Milliseconds(100));
    // The extra 5 ms outlast the 4 ms of a port read, so the last poll's result is in before the
    // caller looks.
    clock.Advance(Milliseconds(5));
  }
  // The thread's pauses run on the manual clock, which stands still unless moved. The clock
  // therefore has to run while Stop waits for the thread to end.
  void StopWithClock() { testing::RunWithClock(clock, [&] { buttons.Stop(); }); }

  // Keeps the order of writing, so a test can compare a whole sequence of values and not just the
  // last one.
  std::vector<SettingChange> Written(std::u16string_view name) {
    std::vector<SettingChange> found;
    for (const SettingChange& c : registry.changes) {
      if (c.name == name) found.push_back(c);
    }
    return found;
  }
  std::vector<std::string> Indicators() {
    std::vector<std::string> found;
    // The effects and the power object share one log; the prefix leaves only the zoom indicator's
    // entries.
    std::ranges::copy_if(log, std::back_inserter(found), [](const std::string& s) { return s.starts_with("ZoomIndicator"); });
    return found;
  }

  // Member order matters: the clock is made current before anything that may wait on it, and
  // `buttons` comes last because it holds references to the members above. Destruction runs in
  // reverse, so the thread object goes first.
  ManualClock clock;
  ScopedClock clockScope{clock};
  ChipRoad road{{kFamilyVendorId, 0x0301, false}, 8, [](Duration d) { Delay(d); }};
  RecordingRegistry registry;
  ScopedRegistry registryScope{registry};
  SettingsStore store;
  std::vector<std::string> log;
  LoggedEffects effects{log};
  LoggedPower power{log};
  DriverWideControls driver;
  CameraControls controls{driver, store, road.chip, effects, power};
  // Atomic because the thread reads it through the callback while the test may set it.
  std::atomic<bool> goodFrame{true};
  ButtonThread buttons{road.chip, controls, store, effects, [this] { return goodFrame.load(); }};
};

std::string Times(const std::string& polls, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += polls;
  return all;
}

// Runs each press pattern on a fresh rig and checks every trace it leaves: registry writes,
// indicator calls, control state and the thread's press count.
TEST(ButtonThreadTest, PressPatternsGiveSnapshotsAndZoomSteps) {
  struct Case {
    const char* name;
    std::string polls;
    bool goodFrame;
    std::int32_t zoomBefore;
    bool autoZoomBefore;
    std::int32_t faceTrackingBefore;
    int snapshots;                          // SnapShotStatus := 1 writes
    std::vector<std::uint32_t> zoomsWritten;  // Zoom values written to CurrentSetting
    std::vector<std::string> indicators;
    // Zoom presses still counted towards the next step: 3 after "ZZZ", 0 once a fourth press has
    // made the step.
    std::int16_t pressesAfter;
    bool faceTrackingWritten;
  };
  // The zoom rows fix the step rule at its borders: 69 still adds 30 and gives 99, 70 to 89 give
  // 97, and 90 or more goes back to 0. The indicator shows 1 at 30, 2 at 60 and 3 at 90, 97 and
  // 99. In the release row 75 idle polls, over 15 s, pass between presses without clearing the
  // count; a snapshot in between does not clear it either.
  const Case cases[] = {
      {"four pressed polls make one step", "ZZZZ", true, 0, false, 0, 0, {30}, {"ZoomIndicator 1"}, 0, false},
      {"three make none", "ZZZ", true, 0, false, 0, 0, {}, {}, 3, false},
      {"releases keep the count", Times("Z" + std::string(75, '.'), 4), true, 0, false, 0, 0, {30},
       {"ZoomIndicator 1"}, 0, false},
      {"the cycle from 0", Times("ZZZZ", 5), true, 0, false, 0, 0, {30, 60, 90, 0, 30},
       {"ZoomIndicator 1", "ZoomIndicator 2", "ZoomIndicator 3", "ZoomIndicator 0", "ZoomIndicator 1"}, 0, false},
      {"75 goes to 97, then 0", Times("ZZZZ", 2), true, 75, false, 0, 0, {97, 0},
       {"ZoomIndicator 3", "ZoomIndicator 0"}, 0, false},
      {"70 goes to 97", "ZZZZ", true, 70, false, 0, 0, {97}, {"ZoomIndicator 3"}, 0, false},
      {"89 goes to 97", "ZZZZ", true, 89, false, 0, 0, {97}, {"ZoomIndicator 3"}, 0, false},
      {"69 goes to 99", "ZZZZ", true, 69, false, 0, 0, {99}, {"ZoomIndicator 3"}, 0, false},
      {"100 goes to 0", "ZZZZ", true, 100, false, 0, 0, {0}, {"ZoomIndicator 0"}, 0, false},
      {"automatic zoom is switched off", "ZZZZ", true, 30, true, 0, 0, {60}, {"ZoomIndicator 2"}, 0, false},
      {"no good frame: zoom presses do nothing", "ZZZZZZ", false, 0, false, 0, 0, {}, {}, 0, false},
      {"face tracking is switched off", "ZZZZ", true, 0, false, 1, 0, {30}, {"ZoomIndicator 1"}, 0, true},
      {"a snapshot press", "S", true, 0, false, 0, 1, {}, {}, 0, false},
      {"a snapshot press without a picture", "S", false, 0, false, 0, 1, {}, {}, 0, false},
      {"a held snapshot button, one a poll", "SSSS", true, 0, false, 0, 4, {}, {}, 0, false},
      {"a snapshot between zoom presses", "ZZSZZ", true, 0, false, 0, 1, {30}, {"ZoomIndicator 1"}, 0, false},
      {"both buttons: the snapshot", "BBB", true, 0, false, 0, 3, {}, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRig rig;
    rig.goodFrame = c.goodFrame;
    rig.controls.Set(kCtlZoom, c.zoomBefore, c.autoZoomBefore ? kFlagAuto : kFlagManual);
    rig.controls.State().faceTracking = c.faceTrackingBefore;
    // Setting the starting zoom may itself leave entries, so both records are emptied to hold only
    // what the thread does.
    rig.log.clear();
    rig.registry.changes.clear();
    // Queued before Start, so that the very first poll already reads the script.
    rig.Script(c.polls);
    ASSERT_TRUE(NT_SUCCESS(rig.buttons.Start()));
    rig.RunScript();
    // The thread is ended before the checks, so nothing changes the recorded writes or the state
    // while they are read.
    rig.StopWithClock();

    const auto snapshots = rig.Written(value::SnapShotStatus);
    EXPECT_EQ(static_cast<int>(snapshots.size()), c.snapshots);
    for (const SettingChange& s : snapshots) {
      EXPECT_EQ(s.key, SettingsKey::Capture);
      EXPECT_EQ(s.value, testing::SettingValue{1u});
    }
    // The request stays raised after the press, as nothing in this rig takes the snapshot.
    EXPECT_EQ(rig.controls.State().snapshotRequested.load(), c.snapshots > 0);
    std::vector<std::uint32_t> zooms;
    for (const SettingChange& z : rig.Written(value::Zoom)) {
      EXPECT_EQ(z.key, SettingsKey::CurrentSetting);
      zooms.push_back(std::get<std::uint32_t>(z.value));
    }
    EXPECT_EQ(zooms, c.zoomsWritten);
    const auto autoZoom = rig.Written(value::AutoZoom);
    // Each step writes AutoZoom 0 along with its zoom, even when automatic zoom was already off.
    EXPECT_EQ(autoZoom.size(), c.zoomsWritten.size());
    for (const SettingChange& a : autoZoom) EXPECT_EQ(a.value, testing::SettingValue{0u});
    EXPECT_EQ(rig.Indicators(), c.indicators);
    if (!c.zoomsWritten.empty()) {
      EXPECT_EQ(rig.controls.State().zoom, static_cast<std::int32_t>(c.zoomsWritten.back()));
      EXPECT_FALSE(rig.controls.State().autoZoom);
      // Shows that a step also brings the margin up to date and not just the zoom: 30 gives 96, 97
      // gives 297.
      EXPECT_EQ(rig.controls.State().zoomMarginH, 3 * rig.controls.State().zoom + 6);
    } else {
      EXPECT_EQ(rig.controls.State().zoom, c.zoomBefore);
    }
    EXPECT_EQ(rig.buttons.ZoomPresses(), c.pressesAfter);
    // Face tracking goes off only when a step was really made; presses that make none leave it as
    // it was.
    EXPECT_EQ(rig.controls.State().faceTracking, c.faceTrackingBefore != 0 && !c.zoomsWritten.empty() ? 0 : c.faceTrackingBefore);
    const auto tracking = rig.Written(value::FaceTracking);
    // The registry write comes only when tracking was on before, so a step without tracking leaves
    // no FaceTracking entry.
    EXPECT_EQ(tracking.size(), c.faceTrackingWritten ? 1u : 0u);
    for (const SettingChange& t : tracking) EXPECT_EQ(t.value, testing::SettingValue{0u});
  }
}

// Holds the snapshot button down, so each poll gives one snapshot and the count of writes shows
// when the polls happen.
TEST(ButtonThreadTest, PollsEvery200MsAndPausesASecondAfterASnapshot) {
  ButtonRig rig;
  rig.road.usb.With([](sim::zentra3::Camera& c) {
    c.BridgeChip().ButtonPort().Hold(Buttons::kSnapshot, true);
    return 0;
  });
  ASSERT_TRUE(NT_SUCCESS(rig.buttons.Start()));
  // Each poll: 200 ms, then the read's 4 ms; after a snapshot 1 s more.
  struct Step {
    int advanceMs;
    std::size_t snapshots;
  };
  // The advances add up to 199, 205, 1205, 1405, 1411, 2611 and 2613 ms. Polls finish at 204, then
  // 1204 ms later at 1408 and again at 2612, so the checks sit closely on both sides of each.
  const Step steps[] = {{199, 0}, {6, 1}, {1000, 1}, {200, 1}, {6, 2}, {1200, 2}, {2, 3}};
  for (const Step& s : steps) {
    rig.clock.Advance(Milliseconds(s.advanceMs));
    // The clock counts in units of 100 ns; dividing by 10'000 gives milliseconds for the message.
    EXPECT_EQ(rig.Written(value::SnapShotStatus).size(), s.snapshots) << "at " << rig.clock.Now().count() / 10'000 << " ms";
  }
}

// Holds the zoom button down and checks the press count just before and after the polls, which
// shows the length of each pause.
TEST(ButtonThreadTest, AZoomPressedPollIsFollowedBy80MsAndAStepBy100Ms) {
  ButtonRig rig;
  rig.road.usb.With([](sim::zentra3::Camera& c) {
    c.BridgeChip().ButtonPort().Hold(Buttons::kZoom, true);
    return 0;
  });
  ASSERT_TRUE(NT_SUCCESS(rig.buttons.Start()));
  // Polls at 204, 488, 772 (counted), 1056 (step), then 1360 ...
  struct Step {
    int atMs;
    std::int32_t zoom;
    std::int16_t presses;
  };
  // A counted press puts 80 + 200 + 4 = 284 ms between polls, a step 100 + 200 + 4 = 304 ms. That
  // gives 204, 488, 772, 1056 and 1360, and the fourth poll turns three presses into zoom 30 with
  // the count back at 0.
  const Step steps[] = {{203, 0, 0}, {205, 0, 1}, {487, 0, 1}, {489, 0, 2}, {773, 0, 3},
                        {1055, 0, 3}, {1057, 30, 0}, {1359, 30, 0}, {1361, 30, 1}};
  for (const Step& s : steps) {
    rig.clock.AdvanceTo(Milliseconds(s.atMs));
    SCOPED_TRACE("at " + std::to_string(s.atMs) + " ms");
    EXPECT_EQ(rig.controls.State().zoom, s.zoom);
    EXPECT_EQ(rig.buttons.ZoomPresses(), s.presses);
  }
}

TEST(ButtonThreadTest, StopEndsTheThreadWellWithinItsLongestPause) {
  // Told to stop in each kind of pause: between polls, after a zoom press, after a snapshot.
  struct Case {
    const char* name;
    std::uint8_t held;
    int stopAtMs;
  };
  // The first poll ends at 204 ms, so 100 falls in the pause before it, 240 in the 80 ms after a
  // zoom press (up to 284) and 250 in the second after a snapshot. At 0 the thread has not polled
  // yet.
  const Case cases[] = {{"between polls", 0, 100}, {"after a zoom press", Buttons::kZoom, 240},
                        {"after a snapshot", Buttons::kSnapshot, 250}, {"at once", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRig rig;
    rig.road.usb.With([&](sim::zentra3::Camera& cam) {
      // A mask of 0 holds no button, so the same call serves the idle cases.
      cam.BridgeChip().ButtonPort().Hold(c.held, true);
      return 0;
    });
    ASSERT_TRUE(NT_SUCCESS(rig.buttons.Start()));
    rig.clock.AdvanceTo(Milliseconds(c.stopAtMs));
    EXPECT_TRUE(rig.buttons.Running());
    const TimePoint stop = rig.clock.Now();
    rig.StopWithClock();
    EXPECT_FALSE(rig.buttons.Running());
    // Measured on the manual clock. The limit leaves room for a full round after a snapshot, 1000
    // + 200 + 4 = 1204 ms.
    EXPECT_LE(rig.clock.Now() - stop, Milliseconds(1400));
  }
}

TEST(ButtonThreadTest, ACameraGoneMidwayEndsNoSnapshotAndTheThreadStillStops) {
  ButtonRig rig;
  ASSERT_TRUE(NT_SUCCESS(rig.buttons.Start()));
  // Removed before the clock has moved, so no poll has seen the camera working. The script would
  // otherwise give two snapshots and a zoom step.
  rig.road.device.SurpriseRemoval();
  rig.Script("SSZZZZ");
  // A fixed time instead of RunScript, whose loop ends only when the script is used up, which a
  // missing camera cannot promise.
  rig.clock.Advance(Seconds(3));
  EXPECT_TRUE(rig.Written(value::SnapShotStatus).empty());
  EXPECT_EQ(rig.controls.State().zoom, 0);
  rig.StopWithClock();
  EXPECT_FALSE(rig.buttons.Running());
}

// Through the driver: the device start starts the thread, a press of the camera's button reaches
// the registry, and a surprise removal ends the thread at once.
TEST(ButtonThreadDeviceTest, DeviceStartRunsTheThreadAndRemovalEndsIt) {
  testing::DeviceFixture fixture;
  auto camera = fixture.Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  ButtonThread& buttons = camera->Camera().Buttons();
  EXPECT_TRUE(buttons.Running());
  camera->usb.With([](sim::zentra3::Camera& c) {
    c.BridgeChip().ButtonPort().Script(Buttons::kSnapshot, 1);
    return 0;
  });
  // Long enough for the first poll at about 204 ms, and short enough to end inside the one-second
  // pause that follows the snapshot.
  fixture.clock.Advance(Milliseconds(500));
  std::size_t snapshots = 0;
  for (const SettingChange& c : fixture.registry.changes) snapshots += c.name == value::SnapShotStatus ? 1 : 0;
  EXPECT_EQ(snapshots, 1u);
  EXPECT_TRUE(camera->Camera().Controls().State().snapshotRequested);

  // In the second's pause after the snapshot.
  const TimePoint removal = fixture.clock.Now();
  stream::StreamRequestBlock srb;
  srb.Command = stream::SrbCommand::SurpriseRemoval;
  // Removal has to wait for the thread to end, and the thread may be in a pause on the manual
  // clock, so the clock runs during the call.
  fixture.WithClockRunning([&] { camera->adapter.Call(srb); });
  EXPECT_FALSE(buttons.Running());
  EXPECT_LE(fixture.clock.Now() - removal, Milliseconds(1400));
}

}  // namespace
}  // namespace zentrax
