/*
 * Exercises events, semaphores, mutexes, multi-object waits and spin locks with real threads under
 * a manual clock. Time moves only when a test advances it, so a time-out cannot pass by accident.
 * Settle gives the other threads the chance to run until they block or end, after which their
 * atomically stored results are compared. The last test checks that a blocking wait at dispatch
 * level stops the program.
 */
#include "kernel/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "kernel/thread.h"

namespace kernel {
namespace {

class SyncTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  ScopedClock scope_{clock_};
};

TEST_F(SyncTest, NotificationEventWakesEveryWaiterSynchronizationEventOnlyOne) {
  struct Case { EventType type; int expected_woken; bool still_signaled; };
  for (const Case& c : {Case{EventType::Notification, 3, true},
                        Case{EventType::Synchronization, 1, false}}) {
    Event event(c.type);
    std::atomic<int> woken{0};
    std::vector<std::unique_ptr<SystemThread>> waiters;
    for (int i = 0; i < 3; ++i) {
      waiters.push_back(std::make_unique<SystemThread>());
      waiters.back()->Start([&] {
        // A waiter that times out is not counted, so the total is the number of threads the event
        // released.
        if (event.Wait(Seconds(1)) == STATUS_SUCCESS) ++woken;
      });
    }
    // The threads are let into their waits first, so that Set acts on three blocked waiters.
    clock_.Settle();
    event.Set();
    clock_.Settle();
    EXPECT_EQ(woken, c.expected_woken);
    EXPECT_EQ(event.IsSignaled(), c.still_signaled);
    // For the synchronization event two threads are still blocked; their time-outs must expire so
    // they can end before the event goes away.
    clock_.Advance(Seconds(1));  // the others time out
    waiters.clear();
  }
}

TEST_F(SyncTest, SemaphoreCountsAndRefusesToPassItsLimit) {
  Semaphore s(1, 1);
  EXPECT_EQ(s.Wait(Duration{0}), STATUS_SUCCESS);
  EXPECT_EQ(s.Wait(Duration{0}), STATUS_TIMEOUT);
  NTSTATUS status = STATUS_PENDING;
  // Release returns the count from before the call: 0 here, and 1 on the next call, which fails at
  // the limit and leaves the count unchanged.
  EXPECT_EQ(s.Release(1, &status), 0);
  EXPECT_EQ(status, STATUS_SUCCESS);
  EXPECT_EQ(s.Release(1, &status), 1);
  EXPECT_EQ(status, STATUS_INVALID_PARAMETER);
  EXPECT_EQ(s.Count(), 1);
}

TEST_F(SyncTest, SemaphoreHandsWorkToAWaitingThreadInOrder) {
  // The completion-thread pattern: a semaphore released once per queued item.
  Semaphore items(0, 1000);
  std::atomic<int> taken{0};
  std::atomic<bool> stop{false};
  SystemThread consumer;
  consumer.Start([&] {
    while (items.Wait() == STATUS_SUCCESS && !stop) ++taken;
  });
  // The semaphore keeps these three counts even if the consumer has not reached its wait yet, so
  // no item is lost.
  items.Release(3);
  clock_.Settle();
  EXPECT_EQ(taken, 3);
  // The flag is set before the release, so the consumer woken by it sees stop and leaves without
  // counting a fourth item.
  stop = true;
  items.Release();
  EXPECT_EQ(consumer.WaitForEnd(Seconds(1)), STATUS_SUCCESS);
}

TEST_F(SyncTest, MutexIsReentrantForItsOwnerAndExcludesOthers) {
  Mutex m;
  ASSERT_EQ(m.Wait(Duration{0}), STATUS_SUCCESS);
  // A second wait by the owner succeeds and nests, so two releases are needed before another
  // thread gets in.
  ASSERT_EQ(m.Wait(Duration{0}), STATUS_SUCCESS);
  std::atomic<NTSTATUS> other{STATUS_PENDING};
  SystemThread t;
  t.Start([&] {
    other = m.Wait(Seconds(2));
    // The thread that acquired the mutex releases it itself, since ownership belongs to a thread.
    if (other == STATUS_SUCCESS) m.Release();
  });
  m.Release();
  clock_.Settle();
  EXPECT_EQ(other.load(), STATUS_PENDING);  // still held once
  m.Release();
  clock_.Settle();
  EXPECT_EQ(other.load(), STATUS_SUCCESS);
}

TEST_F(SyncTest, WaitGuardHoldsItsObjectForTheScopeOnly) {
  Mutex m;
  Semaphore s(1, 1);
  std::atomic<NTSTATUS> other{STATUS_PENDING};
  // Declared outside the guarded block, so the thread is still alive to take the mutex once the
  // guards let go.
  SystemThread t;
  {
    WaitGuard holdMutex(m);
    WaitGuard holdSemaphore(s);
    // The guard consumed the single count; leaving the scope puts it back.
    EXPECT_EQ(s.Count(), 0);
    t.Start([&] {
      other = m.Wait(Seconds(2));
      if (other == STATUS_SUCCESS) m.Release();
    });
    clock_.Settle();
    EXPECT_EQ(other.load(), STATUS_PENDING);
  }
  clock_.Settle();
  EXPECT_EQ(other.load(), STATUS_SUCCESS);
  EXPECT_EQ(s.Count(), 1);
}

TEST_F(SyncTest, WaitForAnyTakesTheFirstSignalledObject) {
  Event stop(EventType::Notification);
  Semaphore work(0, 10);
  Waitable* objects[] = {&stop, &work};
  std::size_t index = 99;
  EXPECT_EQ(WaitForAny(objects, Duration{0}, &index), STATUS_TIMEOUT);
  work.Release(2);
  EXPECT_EQ(WaitForAny(objects, kInfinite, &index), STATUS_SUCCESS);
  EXPECT_EQ(index, 1u);
  // Only the semaphore was ready, so index 1 is reported and one of its two counts is used up.
  EXPECT_EQ(work.Count(), 1);
  // Both objects are ready now, and the lower index wins: a stop event placed first takes
  // precedence over queued work.
  stop.Set();
  EXPECT_EQ(WaitForAny(objects, kInfinite, &index), STATUS_SUCCESS);
  EXPECT_EQ(index, 0u);
}

TEST_F(SyncTest, SpinLockRaisesToDispatchAndRestores) {
  SpinLock lock;
  EXPECT_EQ(CurrentIrql(), Irql::Passive);
  {
    SpinLockGuard guard(lock);
    EXPECT_EQ(CurrentIrql(), Irql::Dispatch);
    // A zero time-out is a poll, which dispatch-level code may do.
    Event e;
    EXPECT_EQ(e.Wait(Duration{0}), STATUS_TIMEOUT);
  }
  EXPECT_EQ(CurrentIrql(), Irql::Passive);
}

#ifndef _WIN32  // death tests re-run the program, too slow under Wine
TEST(SyncDeathTest, WaitingAtDispatchLevelIsAFault) {
  // In this style the child process re-executes the test program rather than carrying on from a
  // fork, which suits a program with threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        IrqlScope dispatch(Irql::Dispatch);
        Event e;
        e.Wait(Milliseconds(1));
      },
      "wait at dispatch level");
}
#endif

}  // namespace
}  // namespace kernel
