// The Zentra5 button and motion thread: held and short snapshot presses, zoom steps, the motion
// bit put right, the waits of a poll, and the thread's start and end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "drivers/zentra5/buttons/button_thread.h"
#include "drivers/zentra5/testsupport/controls_on_pipe.h"
#include "kernel/registry.h"

namespace zentra5 {
namespace {

using namespace kernel;

// The port is active low: 0x7F clears only bit 7 (snapshot) and 0xBF only bit 6 (zoom).
constexpr std::uint8_t kReleased = 0xFF;
constexpr std::uint8_t kSnapshotPressed = 0x7F;
constexpr std::uint8_t kZoomPressed = 0xBF;

struct PolledCamera : testing::ControlsOnPipe {
  bool goodFrame = true;
  std::vector<Duration> waits;
  // The pause only records its duration, so polls run without delay and a test can check the
  // waits.
  ButtonPoller poller{camera, controls, settings, picture, [this] { return goodFrame; },
                      [this](Duration d) { waits.push_back(d); }};

  // Chip register 1 is the button port, so the value set here is what this poll reads.
  void PollWith(std::uint8_t port) {
    pipe.chip[1] = port;
    poller.Poll();
  }
  // Reading also clears the request, so each answer belongs to the poll just made.
  bool SnapshotTaken() { return controls.State().snapshotRequested.exchange(false); }
};

TEST(Zentra5Buttons, SnapshotPressesAddUpToOneSnapshotOnRelease) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> polls;
    std::vector<bool> snapshots;  // after each poll
  };
  const Case cases[] = {
      {"held three polls", {kSnapshotPressed, kSnapshotPressed, kSnapshotPressed, kReleased},
       {false, false, false, true}},
      {"held two polls", {kSnapshotPressed, kSnapshotPressed, kReleased, kReleased}, {false, false, false, false}},
      {"three short presses",
       {kSnapshotPressed, kReleased, kSnapshotPressed, kReleased, kSnapshotPressed, kReleased},
       {false, false, false, false, false, true}},
      {"a long hold gives one", {kSnapshotPressed, kSnapshotPressed, kSnapshotPressed, kSnapshotPressed, kReleased, kReleased},
       {false, false, false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new camera per case starts the press count at zero.
    PolledCamera on;
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
      on.PollWith(c.polls[i]);
      EXPECT_EQ(on.SnapshotTaken(), c.snapshots[i]) << "poll " << i;
    }
    // The value is expected to be absent, not 0, when no snapshot was taken, because Poll writes
    // it only with a request.
    const bool any = std::find(c.snapshots.begin(), c.snapshots.end(), true) != c.snapshots.end();
    EXPECT_EQ(ReadRegistryDword(KeyPath(Key::Capture), value::SnapShotStatus), any ? std::optional<std::uint32_t>(1u)
                                                                                   : std::nullopt);
  }
}

TEST(Zentra5Buttons, TheFourthPressedZoomPollStepsTheZoom) {
  struct Case {
    std::int32_t factor;
    std::int32_t next;
    int indicator;
  };
  // From 0 the steps go 30, 60, 90 and back to 0. A factor off those steps is covered too: 75 + 30
  // would be 105, but 97 is expected, and 97 returns to 0.
  const Case cases[] = {{0, 30, 1}, {30, 60, 2}, {60, 90, 3}, {75, 97, 3}, {90, 0, 0}, {97, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    PolledCamera on;
    {
      // The scope gives the lock back before the polls, which take it themselves.
      WaitGuard hold(on.controls.Lock());
      on.controls.Set(kCtlZoom, c.factor, kFlagAuto);
      // Face tracking is switched on so that the checks below can show the zoom step switching it
      // off.
      on.controls.Command(kCamCmdFaceTracking, 1);
    }
    // Three pressed polls are only counted. The fourth makes the step and sets the count back to
    // 0.
    for (int i = 0; i < 3; ++i) on.PollWith(kZoomPressed);
    EXPECT_EQ(on.poller.ZoomPresses(), 3);
    EXPECT_TRUE(on.picture.indicators.empty());
    on.PollWith(kZoomPressed);
    EXPECT_EQ(on.poller.ZoomPresses(), 0);
    EXPECT_EQ(on.picture.indicators, std::vector<int>{c.indicator});
    const PictureControls p = on.controls.State().PictureCopy();
    // The picture holds three times the factor while the registry holds the factor itself: for 30
    // these are 90 and 30.
    EXPECT_EQ(p.zoom, 3 * c.next);
    EXPECT_FALSE(p.autoZoom);
    EXPECT_EQ(p.faceTracking, 0);
    EXPECT_EQ(ReadRegistryDword(KeyPath(Key::CurrentSetting), value::Zoom), static_cast<std::uint32_t>(c.next));
    EXPECT_EQ(ReadRegistryDword(KeyPath(Key::CurrentSetting), value::AutoZoom), 0u);
    EXPECT_EQ(ReadRegistryDword(KeyPath(Key::CurrentSetting), value::FaceTracking), 0u);
  }
}

TEST(Zentra5Buttons, NoZoomCountBeforeAGoodFrame) {
  PolledCamera on;
  on.goodFrame = false;
  // Five polls would be enough for a step, so a count of 0 shows that Poll returns before it
  // counts the press.
  for (int i = 0; i < 5; ++i) on.PollWith(kZoomPressed);
  EXPECT_EQ(on.poller.ZoomPresses(), 0);
  EXPECT_TRUE(on.picture.indicators.empty());
}

TEST(Zentra5Buttons, PollWaits) {
  PolledCamera on;
  on.PollWith(kReleased);
  // With nothing pressed, the only wait is the one between the two register reads.
  EXPECT_EQ(on.waits, std::vector<Duration>{Milliseconds(100)});
  on.waits.clear();
  // 0x7F & 0xBF is 0x3F, which has both button bits low, so both are pressed in one poll. The
  // waits are then 100 ms between the reads, 100 ms after the snapshot press and 80 ms after the
  // counted zoom press.
  on.PollWith(kSnapshotPressed & kZoomPressed);
  EXPECT_EQ(on.waits, (std::vector<Duration>{Milliseconds(100), Milliseconds(100), Milliseconds(80)}));
}

TEST(Zentra5Buttons, AMotionBitThatDiffersFromTheSettingIsProgrammedAgain) {
  PolledCamera on;
  on.pipe.chip[0] = 0x0B;  // motion on, LED 3, while the setting is off
  on.controls.State().motionStill = true;
  on.PollWith(kReleased);
  // Only bit 3 is cleared: 0x0B without 0x08 is 0x03, so the LED bits keep their value.
  EXPECT_EQ(on.pipe.chip[0], 0x03);
  EXPECT_EQ(ReadRegistryDword(KeyPath(Key::CurrentSetting), value::MotionDetect), 0u);
  EXPECT_FALSE(on.controls.State().motionStill.load());
  // Agreeing bits write nothing.
  const std::size_t sent = on.pipe.Sets().size();
  on.PollWith(kReleased);
  EXPECT_EQ(on.pipe.Sets().size(), sent + 2);  // the two register read requests only
}

TEST(Zentra5Buttons, TheThreadPollsWhileAStreamRunsAndEndsWhenTold) {
  PolledCamera on;
  // With the snapshot button held, any poll shows up as a count above 0.
  on.pipe.chip[1] = kSnapshotPressed;
  std::atomic<bool> stopped{true};
  ButtonThread thread(on.camera, on.controls, on.settings, on.picture, [] { return true; },
                      [&] { return stopped.load(); });
  ASSERT_EQ(thread.Start(), STATUS_SUCCESS);
  EXPECT_TRUE(thread.Running());
  // Longer than the first 100 ms pause, so the thread has reached its check of the stopped flag by
  // now.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(thread.Poller().SnapshotPresses(), 0);  // no stream: no poll
  stopped = false;
  // Waits up to 2 s (200 times 10 ms), since the thread may still be in a 300 ms pause when the
  // flag changes.
  for (int i = 0; i < 200 && thread.Poller().SnapshotPresses() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(thread.Poller().SnapshotPresses(), 0);
  thread.Stop();
  // Stop waits for the thread to end, so this holds as soon as it returns.
  EXPECT_FALSE(thread.Running());
}

}  // namespace
}  // namespace zentra5
