#include "shared/async/event_loop_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shared/async/completer.h"
#include "shared/async/timeouts.h"
#include "support/scheduler_contract.h"

namespace vantrel::testing {
namespace {

// The loop on the test's own thread; "outside" is the test body before the loop runs, the only
// place on that thread outside the scheduler's callbacks.
class StandardLoop {
 public:
  Scheduler& scheduler() { return scheduler_; }

  void run() {
    bool limitHit = false;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) {
        limitHit = true;
        scheduler_.quit();
      }
    });
    scheduler_.run();
    {
      const std::lock_guard lock(mutex);
      finished = true;
    }
    done.notify_one();
    watchdog.join();
    EXPECT_FALSE(limitHit) << "the loop hit its safety limit";
  }
  void quit() { scheduler_.quit(); }
  void fromOutside(const std::function<void()>& work) { work(); }

 private:
  EventLoopScheduler scheduler_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(EventLoop, SchedulerContractTest, StandardLoop);

namespace {

TEST(EventLoopSchedulerTest, RunUntilDoneGivesTheTaskResultOrRethrowsItsError) {
  EventLoopScheduler scheduler;
  auto answer = [&]() -> Task<int> {
    co_await delay(scheduler, 2ms);
    co_return 7;
  };
  EXPECT_EQ(scheduler.runUntilDone(answer()), 7);

  Completer<int> never(scheduler);
  EXPECT_THROW(scheduler.runUntilDone(withTimeout(scheduler, never.wait(), 3ms, "no answer")),
               TimeoutError);

  // The loop can run again after each end.
  auto nothing = []() -> Task<void> { co_return; };
  scheduler.runUntilDone(nothing());
}

}  // namespace
}  // namespace vantrel::testing
