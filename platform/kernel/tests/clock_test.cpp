#include "kernel/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "kernel/irql.h"
#include "kernel/sync.h"
#include "kernel/thread.h"
#include "kernel/timer.h"

namespace kernel {
namespace {

class ManualClockTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  ScopedClock scope_{clock_};
};

TEST_F(ManualClockTest, WaitTimesOutExactlyWhenTheClockPassesTheDeadline) {
  struct Case { Duration timeout; Duration advance; NTSTATUS expected; };
  const std::vector<Case> cases = {
      {Seconds(5), Seconds(5) - Duration{1}, STATUS_PENDING},  // still waiting
      {Seconds(5), Seconds(5), STATUS_TIMEOUT},
      {Milliseconds(30), Seconds(1), STATUS_TIMEOUT},
  };
  for (const Case& c : cases) {
    Event never;
    std::atomic<NTSTATUS> result{STATUS_PENDING};
    SystemThread waiter;
    ASSERT_EQ(waiter.Start([&] { result = never.Wait(c.timeout); }), STATUS_SUCCESS);
    clock_.Advance(c.advance);
    EXPECT_EQ(result.load(), c.expected) << c.timeout.count();
    if (result == STATUS_PENDING) {
      never.Set();
      clock_.Settle();
      EXPECT_EQ(result.load(), STATUS_SUCCESS);
    }
  }
}

TEST_F(ManualClockTest, DelaysOfASystemThreadFollowTheClockStepByStep) {
  // A loop of pauses, as a polling thread makes them: each Advance lets it run to its next wait.
  std::atomic<int> polls{0};
  std::atomic<bool> run{true};
  SystemThread poller;
  ASSERT_EQ(poller.Start([&] {
    while (run) {
      Delay(Milliseconds(200));
      ++polls;
      Delay(Milliseconds(80));
    }
  }), STATUS_SUCCESS);
  clock_.Advance(Milliseconds(199));
  EXPECT_EQ(polls, 0);
  clock_.Advance(Milliseconds(1));
  EXPECT_EQ(polls, 1);
  // 280 ms per round: one Advance over several rounds steps through each pause in turn.
  clock_.Advance(Milliseconds(80 + 280 * 3));
  EXPECT_EQ(polls, 4);
  run = false;
  clock_.Advance(Seconds(1));
  EXPECT_EQ(poller.WaitForEnd(Duration{0}), STATUS_SUCCESS);
}

TEST_F(ManualClockTest, TimersFireInDueOrderAtDispatchLevelAndPeriodicOnesRepeat) {
  std::vector<std::pair<int, std::int64_t>> fired;  // (timer, ms when fired)
  std::vector<Irql> levels;
  auto note = [&](int which) {
    fired.push_back({which, std::chrono::duration_cast<std::chrono::milliseconds>(Now()).count()});
    levels.push_back(CurrentIrql());
  };
  Dpc first([&] { note(1); }), second([&] { note(2); }), periodic([&] { note(3); });
  Timer a, b, c;
  a.Set(Milliseconds(250), Duration{0}, &first);
  b.Set(Milliseconds(2), Duration{0}, &second);
  c.Set(Milliseconds(100), Milliseconds(100), &periodic);
  clock_.Advance(Milliseconds(300));
  const std::vector<std::pair<int, std::int64_t>> expected = {
      {2, 2}, {3, 100}, {3, 200}, {1, 250}, {3, 300}};
  EXPECT_EQ(fired, expected);
  for (Irql level : levels) EXPECT_EQ(level, Irql::Dispatch);
  EXPECT_TRUE(a.IsSignaled());
  EXPECT_FALSE(a.IsArmed());
  EXPECT_TRUE(c.IsArmed());
  EXPECT_TRUE(c.Cancel());
  clock_.Advance(Seconds(1));
  EXPECT_EQ(fired.size(), expected.size());
}

TEST_F(ManualClockTest, ResettingATimerReplacesItsDueTimeAndCancelStopsIt) {
  int runs = 0;
  Dpc dpc([&] { ++runs; });
  Timer t;
  EXPECT_FALSE(t.Set(Milliseconds(250), Duration{0}, &dpc));
  clock_.Advance(Milliseconds(200));
  EXPECT_TRUE(t.Set(Milliseconds(250), Duration{0}, &dpc));  // re-armed: due at 450 now
  clock_.Advance(Milliseconds(200));
  EXPECT_EQ(runs, 0);
  clock_.Advance(Milliseconds(50));
  EXPECT_EQ(runs, 1);
  t.Set(Milliseconds(10), Duration{0}, &dpc);
  EXPECT_TRUE(t.Cancel());
  EXPECT_FALSE(t.Cancel());
  clock_.Advance(Seconds(1));
  EXPECT_EQ(runs, 1);
}

TEST_F(ManualClockTest, ADpcThatRearmsItsTimerKeepsAPeriodicBeat) {
  // The resubmission pattern of the streaming code: each DPC arms the next 2 ms step.
  int beats = 0;
  Timer t;
  Dpc dpc([&] {
    ++beats;
    t.Set(Milliseconds(2), Duration{0}, nullptr);
  });
  Dpc start([&] {
    ++beats;
    t.Set(Milliseconds(2), Duration{0}, &dpc);
  });
  t.Set(Milliseconds(2), Duration{0}, &start);
  clock_.Advance(Milliseconds(4));
  EXPECT_EQ(beats, 2);
}

TEST_F(ManualClockTest, WaitingOnATimerReturnsWhenItExpires) {
  Timer t;
  t.Set(Seconds(8));
  EXPECT_EQ(t.Wait(Duration{0}), STATUS_TIMEOUT);
  clock_.Advance(Seconds(8));
  EXPECT_EQ(t.Wait(Duration{0}), STATUS_SUCCESS);
}

TEST(RealClock, ShortTimerFiresOnTheTimerThread) {
  // The product clock: a 1 ms timer fires without anyone advancing time.
  Event fired;
  Dpc dpc([&] { fired.Set(); });
  Timer t;
  t.Set(Milliseconds(1), Duration{0}, &dpc);
  EXPECT_EQ(fired.Wait(Seconds(10)), STATUS_SUCCESS);
  EXPECT_GE(Now(), Milliseconds(1));
}

TEST(RealClock, ARateMakesKernelTimeAndItsWaitsFaster) {
  // A 2-second pause at rate 20 takes a tenth of a second of the machine's time; the bound
  // leaves room for a loaded machine and still fails a clock that ignores its rate.
  RealClock fast(20);
  ScopedClock scope(fast);
  const auto start = std::chrono::steady_clock::now();
  const TimePoint kernelStart = Now();
  Delay(Seconds(2));
  const auto real = std::chrono::steady_clock::now() - start;
  EXPECT_GE(Now() - kernelStart, Seconds(2));
  EXPECT_LT(real, std::chrono::milliseconds(1500));
}

}  // namespace
}  // namespace kernel
