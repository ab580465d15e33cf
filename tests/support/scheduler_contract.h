#pragma once

// What every real-time scheduler promises, as one suite of tests for each of them. A loop type
// `L` gives the suite its scheduler and its event loop:
//   Scheduler& scheduler();
//   void run();              // runs the loop until quit(); fails the test after a generous limit
//   void quit();
//   void fromOutside(std::function<void()> work);  // runs `work` on the scheduler's thread but
//                                                  // outside every scheduler callback, once
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Name, SchedulerContractTest, L).

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shared/async/completer.h"
#include "shared/async/timeouts.h"
#include "support/error_capture.h"

namespace vantrel::testing {

template <typename Loop>
class SchedulerContractTest : public ::testing::Test {
 protected:
  Scheduler& scheduler() { return loop.scheduler(); }
  void runLoop() { loop.run(); }
  void quit() { loop.quit(); }

  Loop loop;
};

TYPED_TEST_SUITE_P(SchedulerContractTest);

TYPED_TEST_P(SchedulerContractTest, TimersFireInDeadlineOrderAndCancelledOnesNever) {
  std::vector<std::string> order;
  auto cancelled = this->scheduler().startTimer(1ms, [&] { order.push_back("cancelled"); });
  auto late = this->scheduler().startTimer(30ms, [&] {
    order.push_back("late");
    this->quit();
  });
  auto early = this->scheduler().startTimer(5ms, [&] { order.push_back("early"); });
  cancelled.cancel();
  this->runLoop();
  EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
}

// Work that fell due while the scheduler was busy: a deadline already past fires at once, in
// deadline order with the timers due before it, and before those due later.
TYPED_TEST_P(SchedulerContractTest, ATimerSetForAMomentPastFiresAtOnceInDeadlineOrder) {
  Scheduler& scheduler = this->scheduler();
  std::vector<std::string> order;
  TimerHandle pastLater, pastEarlier;
  auto later = scheduler.startTimer(20ms, [&] {
    order.push_back("later");
    this->quit();
  });
  auto busy = scheduler.startTimer(5ms, [&] {
    order.push_back("busy");
    const TimePoint now = scheduler.now();
    pastLater = scheduler.startTimerAt(now - 1ms, [&] { order.push_back("past 1 ms"); });
    pastEarlier = scheduler.startTimerAt(now - 2ms, [&] { order.push_back("past 2 ms"); });
  });
  this->runLoop();
  EXPECT_EQ(order, (std::vector<std::string>{"busy", "past 2 ms", "past 1 ms", "later"}));
}

TYPED_TEST_P(SchedulerContractTest, PeriodicTimersKeepTheirCadenceUntilCancelled) {
  std::vector<TimePoint> ticks;
  const TimePoint start = this->scheduler().now();
  TimerHandle periodic;
  periodic = this->scheduler().startPeriodicTimer(4ms, [&] {
    ticks.push_back(this->scheduler().now());
    if (ticks.size() == 3) {
      periodic.cancel();
      auto end = std::make_shared<TimerHandle>();
      *end = this->scheduler().startTimer(10ms, [this, end] { this->quit(); });
    }
  });
  this->runLoop();
  ASSERT_EQ(ticks.size(), 3u);
  // Each tick is at or after its slot (start + n * interval); none fires early.
  for (std::size_t i = 0; i < ticks.size(); ++i)
    EXPECT_GE(ticks[i], start + (i + 1) * Duration(4ms)) << "tick " << i;
}

TYPED_TEST_P(SchedulerContractTest, MicrotasksRunBeforeTheNextEventAndPostsKeepOrderAcrossThreads) {
  std::vector<std::string> order;
  auto first = this->scheduler().startTimer(1ms, [&] {
    order.push_back("timer");
    this->scheduler().queueMicrotask([&] { order.push_back("micro"); });
    this->scheduler().post([&] { order.push_back("posted"); });
  });
  std::vector<int> fromThread;
  std::thread producer([&] {
    for (int i = 0; i < 50; ++i)
      this->scheduler().post([&fromThread, i] { fromThread.push_back(i); });
  });
  producer.join();
  auto end = this->scheduler().startTimer(20ms, [this] { this->quit(); });
  this->runLoop();
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "micro", "posted"}));
  ASSERT_EQ(fromThread.size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(fromThread[i], i);
}

// A thread hands data over with the callback it posts while the loop waits with nothing else to
// do, the way the serial reader delivers its chunks; under ThreadSanitizer this proves the
// hand-over is synchronised.
TYPED_TEST_P(SchedulerContractTest, APostFromARunningThreadWakesTheLoopAndSeesWhatItWrote) {
  std::vector<std::string> received;
  std::thread producer;
  auto start = this->scheduler().startTimer(1ms, [&] {
    producer = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the loop is idle by then
      for (int i = 0; i < 20; ++i) {
        auto chunk = std::make_shared<std::string>(std::to_string(i));
        this->scheduler().post([this, &received, chunk, i] {
          received.push_back(*chunk);
          if (i == 19) this->quit();
        });
      }
    });
  });
  this->runLoop();
  producer.join();
  ASSERT_EQ(received.size(), 20u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(received[i], std::to_string(i));
}

TYPED_TEST_P(SchedulerContractTest, CoroutinesDelayTimeOutAndReportUnawaitedErrors) {
  ErrorCapture errors;
  std::vector<std::string> log;
  Scheduler& scheduler = this->scheduler();
  Completer<int> never(scheduler);
  auto body = [&]() -> Task<void> {
    const auto before = scheduler.now();
    co_await delay(scheduler, 10ms);
    log.push_back(scheduler.now() - before >= 10ms ? "delayed" : "too early");
    try {
      co_await withTimeout(scheduler, never.wait(), 5ms, "设备无响应");
    } catch (const TimeoutError& e) {
      log.push_back(e.what());
    }
    this->quit();
    throw std::runtime_error("unawaited");
  };
  scheduler.spawn(body(), "in the test body");
  this->runLoop();
  EXPECT_EQ(log, (std::vector<std::string>{"delayed", "设备无响应"}));
  EXPECT_EQ(errors.reports(), (std::vector<std::string>{"unawaited | in the test body"}));
}

// A user's answer or a toolkit's signal arrives outside every scheduler callback: the waiting
// coroutine must resume with nothing else happening on the scheduler.
TYPED_TEST_P(SchedulerContractTest, AWaitCompletedFromOutsideResumesWithoutOtherSchedulerWork) {
  Completer<int> answer(this->scheduler());
  std::vector<int> received;
  auto waiter = [&]() -> Task<void> {
    received.push_back(co_await answer.wait());
    this->quit();
  };
  this->scheduler().spawn(waiter());
  this->loop.fromOutside([&] { answer.complete(42); });
  this->runLoop();
  EXPECT_EQ(received, std::vector<int>{42});
}

TYPED_TEST_P(SchedulerContractTest, MicrotasksQueuedFromOutsideRunInOrderAfterOneWakeUp) {
  std::vector<int> order;
  this->loop.fromOutside([&] {
    for (int i = 0; i < 3; ++i)
      this->scheduler().queueMicrotask([&order, i] { order.push_back(i); });
    this->scheduler().queueMicrotask([this] { this->quit(); });
  });
  this->runLoop();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

REGISTER_TYPED_TEST_SUITE_P(SchedulerContractTest, TimersFireInDeadlineOrderAndCancelledOnesNever,
                            ATimerSetForAMomentPastFiresAtOnceInDeadlineOrder,
                            PeriodicTimersKeepTheirCadenceUntilCancelled,
                            MicrotasksRunBeforeTheNextEventAndPostsKeepOrderAcrossThreads,
                            APostFromARunningThreadWakesTheLoopAndSeesWhatItWrote,
                            CoroutinesDelayTimeOutAndReportUnawaitedErrors,
                            AWaitCompletedFromOutsideResumesWithoutOtherSchedulerWork,
                            MicrotasksQueuedFromOutsideRunInOrderAfterOneWakeUp);

}  // namespace vantrel::testing
