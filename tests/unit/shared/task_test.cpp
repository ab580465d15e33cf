/*
 * Checks Task coroutines, Completer, withTimeout, firstOf and spawn on a VirtualScheduler, whose
 * advanceBy and runUntilIdle drive every resumption. A Task runs only after start(), and its
 * result is read with result() once isReady(). A Completer hands its outcome to awaiters through
 * scheduler microtasks. withTimeout and firstOf race work against a timer or against each other,
 * and spawn hands a task to the scheduler. LifetimeCounter shows whether dropped or destroyed
 * coroutine frames released what they captured.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/async/completer.h"
#include "shared/async/timeouts.h"
#include "shared/async/virtual_scheduler.h"
#include "support/error_capture.h"

namespace vantrel {
namespace {

// Counts live instances, so a test can see whether a coroutine frame freed what it captured.
struct LifetimeCounter {
  // Each construction, copies included, adds one to the shared count and each destruction takes
  // one away, so live is the number of instances still alive.
  explicit LifetimeCounter(int& live) : live_(&live) { ++*live_; }
  LifetimeCounter(const LifetimeCounter& other) : live_(other.live_) { ++*live_; }
  ~LifetimeCounter() { --*live_; }
  int* live_;
};

// Resumes after wait on the scheduler's clock, then yields value.
Task<int> answerAfter(Scheduler& scheduler, Duration wait, int value) {
  co_await delay(scheduler, wait);
  co_return value;
}

// Fails only after the delay, so the exception reaches an awaiter at that point on the clock.
Task<int> failAfter(Scheduler& scheduler, Duration wait) {
  co_await delay(scheduler, wait);
  throw std::runtime_error("failed late");
}

TEST(TaskTest, ValuesAndExceptionsCrossCoAwait) {
  VirtualScheduler scheduler;
  std::vector<std::string> log;
  // The two awaits run one after the other, 5ms each, so the sum is logged at 10ms and the failure
  // is caught at 11ms.
  auto body = [&]() -> Task<void> {
    log.push_back("sum " + std::to_string(co_await answerAfter(scheduler, 5ms, 2) +
                                          co_await answerAfter(scheduler, 5ms, 3)));
    try {
      co_await failAfter(scheduler, 1ms);
    } catch (const std::runtime_error& e) {
      log.push_back(e.what());
    }
  };
  auto task = body();
  task.start();
  scheduler.advanceBy(10ms);
  EXPECT_EQ(log, (std::vector<std::string>{"sum 5"}));
  scheduler.advanceBy(1ms);
  EXPECT_TRUE(task.isReady());
  EXPECT_EQ(log, (std::vector<std::string>{"sum 5", "failed late"}));
  // The body caught its failure, so the task itself ends without an error.
  EXPECT_NO_THROW(task.result());
}

TEST(TaskTest, AMovedStartedTaskIsNotStartedAgain) {
  VirtualScheduler scheduler;
  Task<int> started = answerAfter(scheduler, 5ms, 7);
  started.start();
  // Moving carries the already started coroutine. Calling start on the new owner, and again after
  // move-assignment, leaves it in its delay, so it is ready at 5ms and not earlier.
  Task<int> moved = std::move(started);
  moved.start();  // must not wake the coroutine from its delay
  Task<int> assigned;
  assigned = std::move(moved);
  assigned.start();
  scheduler.advanceBy(4ms);
  EXPECT_FALSE(assigned.isReady());
  scheduler.advanceBy(1ms);
  ASSERT_TRUE(assigned.isReady());
  EXPECT_EQ(assigned.result(), 7);
}

TEST(TaskTest, ADroppedSuspendedTaskFreesWhatItCapturedAndItsTimer) {
  VirtualScheduler scheduler;
  int live = 0;
  bool resumed = false;
  auto body = [&](LifetimeCounter counter) -> Task<void> {
    co_await delay(scheduler, 10ms);
    resumed = true;
    (void)counter;
  };
  {
    // The counter passed by value lives in the coroutine frame, so live is 1 while the task is
    // suspended.
    auto task = body(LifetimeCounter(live));
    task.start();
    EXPECT_EQ(live, 1);
    EXPECT_EQ(scheduler.activeTimerCount(), 1u);
  }
  // Destroying the suspended task freed its frame, with the captured counter and the delay's
  // timer; advancing afterwards resumes nothing.
  EXPECT_EQ(live, 0);
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
  scheduler.advanceBy(20ms);
  EXPECT_FALSE(resumed);
}

TEST(TaskTest, MisuseFailsWithAClearErrorInsteadOfTouchingAMissingFrame) {
  VirtualScheduler scheduler;
  Task<int> running = answerAfter(scheduler, 5ms, 1);
  running.start();
  // Calling result() before the task ends throws logic_error.
  EXPECT_THROW(running.result(), std::logic_error) << "read before the end";

  Task<int> moved = std::move(running);
  Task<int> empty;
  // A moved-from task and a default-constructed one both throw logic_error from result(), and
  // awaiting either ends the awaiting task at once with that error.
  for (Task<int>* task : {&running, &empty}) {
    EXPECT_THROW(task->result(), std::logic_error);
    auto awaiter = [&]() -> Task<int> { co_return co_await std::move(*task); };
    Task<int> awaiting = awaiter();
    awaiting.start();
    ASSERT_TRUE(awaiting.isReady());
    EXPECT_THROW(awaiting.result(), std::logic_error);
  }
  scheduler.advanceBy(5ms);
  // The moved-to task still owns the running coroutine and yields 1 at 5ms.
  EXPECT_EQ(moved.result(), 1);
}

TEST(CompleterTest, CompletionResumesWaitersAsMicrotasksAndASecondCompletionIsANoOp) {
  VirtualScheduler scheduler;
  Completer<int> completer(scheduler);
  std::vector<int> got;
  auto waiter = [&]() -> Task<void> { got.push_back(co_await completer.future()); };
  auto first = waiter();
  auto second = waiter();
  first.start();
  second.start();

  EXPECT_TRUE(completer.complete(7));
  // complete() only queues the waiters as microtasks; they see 7 once runUntilIdle drains them.
  // The later complete and completeError calls return false and change nothing.
  EXPECT_TRUE(got.empty()) << "resumed inside complete()";
  EXPECT_TRUE(completer.isCompleted());
  EXPECT_FALSE(completer.complete(8));
  EXPECT_FALSE(completer.completeError(std::runtime_error("late")));
  scheduler.runUntilIdle();
  EXPECT_EQ(got, (std::vector<int>{7, 7}));
}

TEST(CompleterTest, ErrorsRethrowInTheWaiter) {
  VirtualScheduler scheduler;
  Completer<void> completer(scheduler);
  std::string caught;
  auto body = [&]() -> Task<void> {
    try {
      co_await completer.future();
    } catch (const StateError& e) {
      caught = e.what();
    }
  };
  auto task = body();
  task.start();
  completer.completeError(StateError("串口连接已关闭"));
  scheduler.runUntilIdle();
  EXPECT_EQ(caught, "串口连接已关闭");
}

TEST(CompleterTest, ACompleterDroppedUncompletedFailsItsWaitersInsteadOfLeavingThemWaiting) {
  VirtualScheduler scheduler;
  std::optional<Completer<int>> completer(std::in_place, scheduler);
  std::vector<std::string> outcomes;
  auto waiter = [&](Task<int> wait) -> Task<void> {
    try {
      outcomes.push_back(std::to_string(co_await std::move(wait)));
    } catch (const BrokenPromise& e) {
      outcomes.push_back(e.what());
    }
  };
  // Awaits future() inside a task of its own, so the first waiter goes through future() while the
  // second goes through wait().
  auto awaitingTheFuture = [&]() -> Task<int> { co_return co_await completer->future(); };
  // One waiter through future(), one through wait(); neither counts as a copy that could still
  // complete it.
  auto first = waiter(awaitingTheFuture());
  auto second = waiter(completer->wait());
  first.start();
  second.start();
  scheduler.runUntilIdle();
  ASSERT_TRUE(outcomes.empty());

  // Destroying the uncompleted completer queues a BrokenPromise for both waiters, which they catch
  // only when runUntilIdle drains the microtasks.
  completer.reset();
  EXPECT_TRUE(outcomes.empty()) << "resumed inside the destructor";
  scheduler.runUntilIdle();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"Completer dropped before it was completed",
                                                "Completer dropped before it was completed"}));
  EXPECT_TRUE(first.isReady());
  EXPECT_TRUE(second.isReady());
}

TEST(CompleterTest, AMoveOnlyValueGoesToTheFirstWaiterAndALaterOneFailsClearly) {
  VirtualScheduler scheduler;
  Completer<std::unique_ptr<int>> completer(scheduler);
  std::vector<std::string> outcomes;
  auto waiter = [&]() -> Task<void> {
    try {
      std::unique_ptr<int> value = co_await completer.future();
      outcomes.push_back("got " + std::to_string(*value));
    } catch (const std::logic_error& e) {
      outcomes.push_back(e.what());
    }
  };
  auto first = waiter();
  auto second = waiter();
  first.start();
  second.start();
  // The unique_ptr moves to the first waiter resumed; the second finds it taken and gets
  // logic_error with the message checked below.
  EXPECT_TRUE(completer.complete(std::make_unique<int>(7)));
  scheduler.runUntilIdle();
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{
                "got 7", "the move-only value of a Completer was taken by another waiter"}));

  // Through the runtime's own plumbing, which carries results in completers.
  auto boxed = [&]() -> Task<std::unique_ptr<int>> {
    co_await delay(scheduler, 5ms);
    co_return std::make_unique<int>(9);
  };
  // withTimeout passes the move-only result through; it arrives at 5ms, inside the 10ms limit.
  auto limited = withTimeout(scheduler, boxed(), 10ms);
  limited.start();
  scheduler.advanceBy(5ms);
  ASSERT_TRUE(limited.isReady());
  EXPECT_EQ(*limited.result(), 9);
}

TEST(TimeoutTest, TimesOutAtTheLimitWhileTheWorkGoesOn) {
  VirtualScheduler scheduler;
  bool workFinished = false;
  std::string outcome;
  auto work = [&]() -> Task<int> {
    co_await delay(scheduler, 800ms);
    workFinished = true;
    co_return 1;
  };
  auto body = [&]() -> Task<void> {
    try {
      // The limit is 500ms but the work needs 800ms. At 499ms nothing is decided, at 500ms the
      // TimeoutError arrives with the given message, and the work goes on until 800ms.
      co_await withTimeout(scheduler, work(), 500ms, "设备无响应");
      outcome = "value";
    } catch (const TimeoutError& e) {
      outcome = std::string(e.what()) + " at " + std::to_string(toMilliseconds(scheduler.now()));
    }
  };
  auto task = body();
  task.start();
  scheduler.advanceBy(499ms);
  EXPECT_EQ(outcome, "");
  scheduler.advanceBy(1ms);
  EXPECT_EQ(outcome, "设备无响应 at 500");
  EXPECT_FALSE(workFinished);
  scheduler.advanceBy(300ms);
  EXPECT_TRUE(workFinished);
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
  // Once the work ends, the timeout leaves no timers and no spawned tasks behind.
  EXPECT_EQ(scheduler.spawnedTaskCount(), 0u);
}

TEST(TimeoutTest, AResultInTimeCancelsTheTimer) {
  VirtualScheduler scheduler;
  int value = 0;
  auto body = [&]() -> Task<void> {
    value = co_await withTimeout(scheduler, answerAfter(scheduler, 100ms, 42), 500ms);
  };
  auto task = body();
  task.start();
  scheduler.advanceBy(100ms);
  EXPECT_EQ(value, 42);
  // The value arrives at 100ms and the 500ms timer is cancelled instead of being left to fire.
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
}

TEST(FirstOfTest, ReportsWhichSideFinishedFirstAndLeavesTheOtherAwaitable) {
  VirtualScheduler scheduler;
  auto write = startShared(scheduler, answerAfter(scheduler, 5ms, 1));
  auto reply = startShared(scheduler, answerAfter(scheduler, 2ms, 2));
  std::vector<std::string> log;
  auto body = [&]() -> Task<void> {
    // firstOf yields the zero-based position of the side that finished first: reply, at index 1,
    // ends at 2ms. write still finishes at 5ms and can be awaited afterwards.
    const auto first = co_await firstOf(scheduler, write, reply);
    log.push_back("first " + std::to_string(first) + " at " +
                  std::to_string(toMilliseconds(scheduler.now())));
    log.push_back("other " + std::to_string(co_await write.future()) + " at " +
                  std::to_string(toMilliseconds(scheduler.now())));
  };
  auto task = body();
  task.start();
  scheduler.advanceBy(10ms);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1 at 2", "other 1 at 5"}));
}

// Made in a call of its own, so that the completers it is given are gone before the task first
// runs (the address sanitizer sees any use of them).
Task<std::size_t> firstOfTemporaries(Scheduler& scheduler, Completer<void>& keptFirst) {
  Completer<void> first(scheduler);
  // The caller gets a copy that completes the same state, so the race can be finished after this
  // frame's locals are gone.
  keptFirst = first;
  return firstOf(scheduler, std::move(first), Completer<int>(scheduler));
}

TEST(FirstOfTest, ArgumentsThatDoNotOutliveTheCallStayValid) {
  VirtualScheduler scheduler;
  Completer<void> first(scheduler);
  Task<std::size_t> race = firstOfTemporaries(scheduler, first);
  race.start();
  scheduler.runUntilIdle();
  EXPECT_FALSE(race.isReady());
  first.complete();
  scheduler.runUntilIdle();
  ASSERT_TRUE(race.isReady());
  // Completing the kept copy ends the race with index 0, the first argument.
  EXPECT_EQ(race.result(), 0u);
}

TEST(SpawnTest, TheSchedulerOwnsSpawnedWorkUntilItEndsAndReportsUnawaitedErrors) {
  testing::ErrorCapture errors;
  VirtualScheduler scheduler;
  int live = 0;
  bool finished = false;
  auto slow = [&](LifetimeCounter counter) -> Task<void> {
    co_await delay(scheduler, 10ms);
    finished = true;
    (void)counter;
  };
  auto failing = [&]() -> Task<void> { co_await failAfter(scheduler, 1ms); };
  // The counter captured by the spawned slow task stays alive until that task ends at 10ms.
  scheduler.spawn(slow(LifetimeCounter(live)));
  scheduler.spawn(failing(), "while testing");
  EXPECT_EQ(scheduler.spawnedTaskCount(), 2u);
  EXPECT_EQ(live, 1);

  scheduler.advanceBy(1ms);
  // A spawned failure that nothing awaits is reported with the context given to spawn, and the
  // task is released.
  EXPECT_EQ(errors.reports(), (std::vector<std::string>{"failed late | while testing"}));
  EXPECT_EQ(scheduler.spawnedTaskCount(), 1u);

  scheduler.advanceBy(9ms);
  EXPECT_TRUE(finished);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(scheduler.spawnedTaskCount(), 0u);
}

TEST(SpawnTest, DestroyingTheSchedulerDestroysEveryCoroutineStillSuspendedOnIt) {
  int live = 0;
  bool resumed = false;
  {
    VirtualScheduler scheduler;
    Completer<int> never(scheduler);
    auto onTimer = [&](LifetimeCounter counter) -> Task<void> {
      co_await delay(scheduler, 10ms);
      resumed = true;
      (void)counter;
    };
    auto onCompleter = [&](LifetimeCounter counter) -> Task<void> {
      co_await never.future();
      resumed = true;
      (void)counter;
    };
    scheduler.spawn(onTimer(LifetimeCounter(live)));
    scheduler.spawn(onCompleter(LifetimeCounter(live)));
    scheduler.advanceBy(5ms);
    // Both spawned coroutines are suspended, one on a timer and one on a completer that is never
    // completed; destroying the scheduler frees both frames without resuming either.
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
  EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace vantrel
