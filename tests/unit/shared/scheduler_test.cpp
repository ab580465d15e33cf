/*
 * Checks VirtualScheduler, whose clock moves only through advanceBy. Timers run in deadline order,
 * FIFO among ties, with now() set to each deadline. runUntilIdle runs only what is due, and past
 * deadlines never turn the clock back. Slack lets timers fire late under
 * fireTimersAsLateAsAllowed. Cancellation, periodic timers, microtasks, cross-thread posting and
 * error reporting behave as each test states.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shared/async/completer.h"
#include "shared/async/timeouts.h"
#include "shared/async/virtual_scheduler.h"
#include "support/error_capture.h"

namespace vantrel {
namespace {

TEST(VirtualSchedulerTest, TimersRunInDeadlineOrderFifoAmongEqualDeadlinesWithClockAtDeadline) {
  VirtualScheduler scheduler;
  std::vector<std::pair<std::string, TimePoint>> fired;
  auto record = [&](std::string name) {
    // name is captured by value because each returned lambda outlives the call of record that made
    // it.
    return [&, name] { fired.emplace_back(name, scheduler.now()); };
  };
  // Timers are armed out of deadline order on purpose; the 0ms timer and the two 10ms timers must
  // still come out as zero, first, second.
  auto late = scheduler.startTimer(30ms, record("late"));
  auto first = scheduler.startTimer(10ms, record("first"));
  auto second = scheduler.startTimer(10ms, record("second"));
  auto zero = scheduler.startTimer(0ms, record("zero"));

  scheduler.advanceBy(20ms);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], std::make_pair(std::string("zero"), TimePoint(0ms)));
  EXPECT_EQ(fired[1], std::make_pair(std::string("first"), TimePoint(10ms)));
  EXPECT_EQ(fired[2], std::make_pair(std::string("second"), TimePoint(10ms)));
  EXPECT_EQ(scheduler.now(), TimePoint(20ms));
  // The 30ms timer is still pending after 20ms, while a one-shot timer that has fired is no longer
  // active.
  EXPECT_TRUE(late.isActive());
  EXPECT_FALSE(first.isActive());

  scheduler.advanceBy(10ms);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[3], std::make_pair(std::string("late"), TimePoint(30ms)));
}

TEST(VirtualSchedulerTest, RunUntilIdleRunsOnlyWhatIsDueNow) {
  VirtualScheduler scheduler;
  int zero = 0, later = 0;
  auto a = scheduler.startTimer(0ms, [&] { ++zero; });
  auto b = scheduler.startTimer(1us, [&] { ++later; });
  // Only the 0ms timer is due at time zero; the 1us one waits, because runUntilIdle does not move
  // the clock.
  scheduler.runUntilIdle();
  EXPECT_EQ(zero, 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(scheduler.now(), TimePoint(0));
}

TEST(VirtualSchedulerTest, ATimerSetForAMomentPastRunsAtOnceWithoutTurningTheClockBack) {
  VirtualScheduler scheduler;
  std::vector<std::pair<std::string, TimePoint>> fired;
  auto record = [&](std::string name) {
    return [&, name] { fired.emplace_back(name, scheduler.now()); };
  };
  TimerHandle past;
  auto due = scheduler.startTimer(10ms, record("due"));
  auto busy =
      scheduler.startTimer(4ms, [&] { past = scheduler.startTimerAt(1ms, record("past")); });
  scheduler.advanceBy(20ms);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, TimePoint>>{{"past", 4ms}, {"due", 10ms}}));
}

// A timer with slack fires at its deadline, unless the scheduler fires timers as late as they
// allow: then it rides along with a pass due within its slack, or fires at deadline plus slack.
TEST(VirtualSchedulerTest, ATimerWithSlackFiresOnTimeOrAsLateAsItAllows) {
  struct Case {
    bool late;
    std::optional<TimePoint> strictAt;
    std::vector<std::pair<std::string, TimePoint>> expected;
  };
  // The slack timer is due at 1ms with 4ms of slack, so it may fire as late as 5ms. A strict timer
  // at 3ms lets it ride along at 3, and one at 5 fires with it at 5. With a strict timer at 7 it
  // fires alone at its limit of 5, and with none it also fires at 5.
  const std::vector<Case> cases = {
      {false, TimePoint(3ms), {{"slack", TimePoint(1ms)}, {"strict", TimePoint(3ms)}}},
      {true, TimePoint(3ms), {{"slack", TimePoint(3ms)}, {"strict", TimePoint(3ms)}}},
      {true, TimePoint(5ms), {{"slack", TimePoint(5ms)}, {"strict", TimePoint(5ms)}}},
      {true, TimePoint(7ms), {{"slack", TimePoint(5ms)}, {"strict", TimePoint(7ms)}}},
      {true, std::nullopt, {{"slack", TimePoint(5ms)}}},
  };
  for (const Case& c : cases) {
    VirtualScheduler scheduler;
    if (c.late) scheduler.fireTimersAsLateAsAllowed();
    std::vector<std::pair<std::string, TimePoint>> fired;
    auto record = [&](std::string name) {
      return [&, name] { fired.emplace_back(name, scheduler.now()); };
    };
    auto withSlack = scheduler.startTimerAt(TimePoint(1ms), record("slack"), 4ms);
    TimerHandle strict;
    if (c.strictAt) strict = scheduler.startTimerAt(*c.strictAt, record("strict"));
    scheduler.advanceBy(10ms);
    EXPECT_EQ(fired, c.expected) << "late " << c.late << ", strict timer "
                                 << (c.strictAt ? c.strictAt->count() : -1) << " us";
  }
}

// Work armed inside a late pass for a moment already past runs in that pass, in deadline order.
TEST(VirtualSchedulerTest, ALatePassRunsWhatItsTimersArmForMomentsPast) {
  VirtualScheduler scheduler;
  scheduler.fireTimersAsLateAsAllowed();
  std::vector<std::pair<std::string, TimePoint>> fired;
  TimerHandle answer;
  auto request = scheduler.startTimerAt(
      TimePoint(1ms),
      [&] {
        fired.emplace_back("request", scheduler.now());
        // Armed during the pass at 3ms for the already past 2ms, so it runs in that same pass,
        // ahead of the 3ms timer because its deadline is earlier.
        answer = scheduler.startTimerAt(TimePoint(2ms),
                                        [&] { fired.emplace_back("answer", scheduler.now()); });
      },
      4ms);
  auto other =
      scheduler.startTimerAt(TimePoint(3ms), [&] { fired.emplace_back("other", scheduler.now()); });
  scheduler.advanceBy(10ms);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, TimePoint>>{{"request", TimePoint(3ms)},
                                                                   {"answer", TimePoint(3ms)},
                                                                   {"other", TimePoint(3ms)}}));
}

TEST(VirtualSchedulerTest, CancelledTimersNeverFire) {
  VirtualScheduler scheduler;
  int fired = 0;
  auto cancelled = scheduler.startTimer(5ms, [&] { ++fired; });
  cancelled.cancel();
  {
    // The handle is destroyed without cancel(); the zero count shows that alone stops the timer.
    auto dropped = scheduler.startTimer(5ms, [&] { ++fired; });
  }
  // A timer cancelled by an earlier timer with the same deadline does not run either.
  TimerHandle victim;
  // Both share the 7ms deadline and killer was armed first, so it runs first and cancels victim
  // before it can fire.
  auto killer = scheduler.startTimer(7ms, [&] { victim.cancel(); });
  victim = scheduler.startTimer(7ms, [&] { ++fired; });
  scheduler.advanceBy(100ms);
  EXPECT_EQ(fired, 0);
  // Cancelled, dropped and fired timers are all gone from the active count.
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
}

TEST(VirtualSchedulerTest, PeriodicTimerFiresOnItsGridUntilItCancelsItself) {
  VirtualScheduler scheduler;
  std::vector<TimePoint> ticks;
  TimerHandle periodic;
  periodic = scheduler.startPeriodicTimer(10ms, [&] {
    ticks.push_back(scheduler.now());
    // The third tick cancels the timer from inside its own callback, so after 125ms the ticks stop
    // at 30ms.
    if (ticks.size() == 3) periodic.cancel();
  });
  scheduler.advanceBy(25ms);
  EXPECT_EQ(ticks, (std::vector<TimePoint>{10ms, 20ms}));
  scheduler.advanceBy(100ms);
  EXPECT_EQ(ticks, (std::vector<TimePoint>{10ms, 20ms, 30ms}));
  EXPECT_FALSE(periodic.isActive());
}

TEST(VirtualSchedulerTest, MicrotasksRunBeforeTheNextTimerOrPostedEvent) {
  VirtualScheduler scheduler;
  std::vector<std::string> order;
  auto t1 = scheduler.startTimer(1ms, [&] {
    order.push_back("timer1");
    scheduler.queueMicrotask([&] {
      order.push_back("micro1");
      scheduler.queueMicrotask([&] { order.push_back("micro2"); });
    });
  });
  auto t2 = scheduler.startTimer(1ms, [&] {
    order.push_back("timer2");
    scheduler.post([&] { order.push_back("posted"); });
  });
  scheduler.advanceBy(1ms);
  // Microtasks, including one queued by another microtask, drain right after timer1 and before
  // timer2 with the same deadline; the posted event runs only after timer2.
  EXPECT_EQ(order, (std::vector<std::string>{"timer1", "micro1", "micro2", "timer2", "posted"}));
}

// Work queued from outside the scheduler's callbacks must wake it; work queued inside one rides
// on the drain that ends the callback.
TEST(VirtualSchedulerTest, OnlyAMicrotaskQueuedFromOutsideWakesTheScheduler) {
  VirtualScheduler scheduler;
  auto inside = scheduler.startTimer(1ms, [&] { scheduler.queueMicrotask([] {}); });
  scheduler.advanceBy(1ms);
  // The microtask queued inside the timer callback was drained there, so there is nothing left to
  // wake for.
  EXPECT_FALSE(scheduler.waitForPost(0ms));
  int ran = 0;
  scheduler.queueMicrotask([&] { ++ran; });
  scheduler.queueMicrotask([&] { ++ran; });
  // Two microtasks queued from the test body wake the scheduler; runUntilIdle then runs both and
  // the wake signal is cleared.
  EXPECT_TRUE(scheduler.waitForPost(0ms));
  scheduler.runUntilIdle();
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(scheduler.waitForPost(0ms));
}

TEST(VirtualSchedulerTest, PostIsSafeFromOtherThreadsAndKeepsOrder) {
  VirtualScheduler scheduler;
  std::vector<int> seen;
  std::thread producer([&] {
    for (int i = 0; i < 100; ++i)
      scheduler.post([&seen, i] { seen.push_back(i); });
  });
  // Joining makes all 100 posts finish before the loop drains, so the check covers ordering, not
  // timing.
  producer.join();
  scheduler.runUntilIdle();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(seen[i], i);
}

TEST(VirtualSchedulerTest, ExceptionsEscapingCallbacksAreReportedAndTheLoopGoesOn) {
  VirtualScheduler scheduler;
  testing::ErrorCapture errors;
  int after = 0;
  auto bad = scheduler.startTimer(1ms, [] { throw std::runtime_error("boom"); });
  auto good = scheduler.startTimer(1ms, [&] { ++after; });
  scheduler.advanceBy(1ms);
  // The exception from the first 1ms timer is reported with its context, and the second 1ms timer
  // still runs.
  EXPECT_EQ(errors.reports(), (std::vector<std::string>{"boom | in a scheduled callback"}));
  EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace vantrel
