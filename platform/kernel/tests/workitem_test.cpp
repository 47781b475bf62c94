#include "kernel/workitem.h"

#include <gtest/gtest.h>

#include <atomic>

#include "kernel/irql.h"
#include "kernel/pool.h"
#include "kernel/sync.h"
#include "kernel/timer.h"

namespace kernel {
namespace {

class WorkItemTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  ScopedClock scope_{clock_};
};

TEST_F(WorkItemTest, WorkQueuedFromADpcRunsLaterAtPassiveLevelAndMayWait) {
  std::atomic<int> ran{0};
  std::atomic<Irql> level{Irql::Dispatch};
  std::atomic<NTSTATUS> waited{STATUS_PENDING};
  WorkItem item([&] {
    level = CurrentIrql();
    Event never;
    waited = never.Wait(Milliseconds(30));  // allowed here, not in the DPC
    ++ran;
  });
  Dpc dpc([&] { item.Queue(); });
  Timer t;
  t.Set(Milliseconds(5), Duration{0}, &dpc);
  clock_.Advance(Milliseconds(5));
  EXPECT_EQ(ran, 0);  // queued, now waiting its 30 ms
  EXPECT_TRUE(item.IsQueuedOrRunning());
  clock_.Advance(Milliseconds(30));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(level.load(), Irql::Passive);
  EXPECT_EQ(waited.load(), STATUS_TIMEOUT);
}

TEST_F(WorkItemTest, AnItemRunsOncePerAcceptedQueueingEvenWhileAnotherWorkerIsBlocked) {
  std::atomic<int> ran{0};
  Event gate;
  WorkItem blocker([&] { gate.Wait(); });
  WorkItem item([&] { ++ran; });
  blocker.Queue();
  clock_.Settle();
  EXPECT_TRUE(item.Queue());
  // Whether the second call finds the item still queued depends on the new worker's speed;
  // either way the item runs exactly once per accepted call.
  const bool accepted_again = item.Queue();
  clock_.Settle();
  EXPECT_EQ(ran, accepted_again ? 2 : 1);  // a second worker ran it while the first is blocked
  EXPECT_TRUE(blocker.IsQueuedOrRunning());
  gate.Set();
  clock_.Settle();
  EXPECT_FALSE(blocker.IsQueuedOrRunning());
}

TEST_F(WorkItemTest, OneTimeWorkFailsWhenItsItemCannotBeAllocated) {
  constexpr std::uint32_t kTag = PoolTag("WkTs");
  std::atomic<int> ran{0};
  {
    ScopedPoolFailure fail(kTag, 0, 1);
    EXPECT_EQ(QueueWork([&] { ++ran; }, kTag), STATUS_INSUFFICIENT_RESOURCES);
  }
  EXPECT_EQ(QueueWork([&] { ++ran; }, kTag), STATUS_PENDING);
  clock_.Settle();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(OutstandingPoolAllocations(kTag), 0u);
}

}  // namespace
}  // namespace kernel
