#include "platform/qt_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shared/async/completer.h"
#include "shared/async/timeouts.h"
#include "support/error_capture.h"

namespace vantrel {
namespace {

// One QCoreApplication for the whole test program; each test runs the loop until it says so.
class QtSchedulerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "vantrel_platform_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }
  // Runs the event loop until `quit()`; a generous safety limit keeps a broken test from hanging.
  void runLoop() {
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop hit its safety limit";
  }
  static void quit() { QCoreApplication::exit(0); }

  QtScheduler scheduler;
};

TEST_F(QtSchedulerTest, TimersFireInDeadlineOrderAndCancelledOnesNever) {
  std::vector<std::string> order;
  auto cancelled = scheduler.startTimer(1ms, [&] { order.push_back("cancelled"); });
  auto late = scheduler.startTimer(30ms, [&] {
    order.push_back("late");
    quit();
  });
  auto early = scheduler.startTimer(5ms, [&] { order.push_back("early"); });
  cancelled.cancel();
  runLoop();
  EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
}

TEST_F(QtSchedulerTest, MicrotasksRunBeforeTheNextEventAndPostsKeepOrderAcrossThreads) {
  std::vector<std::string> order;
  auto first = scheduler.startTimer(1ms, [&] {
    order.push_back("timer");
    scheduler.queueMicrotask([&] { order.push_back("micro"); });
    scheduler.post([&] { order.push_back("posted"); });
  });
  std::vector<int> fromThread;
  std::thread producer([&] {
    for (int i = 0; i < 50; ++i)
      scheduler.post([&fromThread, i] { fromThread.push_back(i); });
  });
  producer.join();
  auto end = scheduler.startTimer(20ms, [] { quit(); });
  runLoop();
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "micro", "posted"}));
  ASSERT_EQ(fromThread.size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(fromThread[i], i);
}

// A thread hands data over with the callback it posts while the loop runs, the way the serial
// reader delivers its chunks; under ThreadSanitizer this proves the hand-over is synchronised.
TEST_F(QtSchedulerTest, APostFromARunningThreadSeesWhatTheThreadWroteBeforeIt) {
  std::vector<std::string> received;
  std::thread producer;
  auto start = scheduler.startTimer(1ms, [&] {
    producer = std::thread([&] {
      for (int i = 0; i < 20; ++i) {
        auto chunk = std::make_shared<std::string>(std::to_string(i));
        scheduler.post([&received, chunk, i] {
          received.push_back(*chunk);
          if (i == 19) quit();
        });
      }
    });
  });
  runLoop();
  producer.join();
  ASSERT_EQ(received.size(), 20u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(received[i], std::to_string(i));
}

TEST_F(QtSchedulerTest, CoroutinesDelayTimeOutAndReportUnawaitedErrors) {
  testing::ErrorCapture errors;
  std::vector<std::string> log;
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
    quit();
    throw std::runtime_error("unawaited");
  };
  scheduler.spawn(body(), "in the test body");
  runLoop();
  EXPECT_EQ(log, (std::vector<std::string>{"delayed", "设备无响应"}));
  EXPECT_EQ(errors.reports(), (std::vector<std::string>{"unawaited | in the test body"}));
}

// A user's answer arrives through a plain Qt signal, outside every scheduler callback: the
// waiting coroutine must resume with nothing else happening on the scheduler.
TEST_F(QtSchedulerTest, AWaitCompletedFromAPlainQtSignalResumesWithoutOtherSchedulerWork) {
  Completer<int> answer(scheduler);
  std::vector<int> received;
  auto waiter = [&]() -> Task<void> {
    received.push_back(co_await answer.wait());
    quit();
  };
  scheduler.spawn(waiter());
  QTimer source;
  source.setSingleShot(true);
  QObject::connect(&source, &QTimer::timeout, [&] { answer.complete(42); });
  source.start(5);
  runLoop();
  EXPECT_EQ(received, std::vector<int>{42});
}

TEST_F(QtSchedulerTest, MicrotasksQueuedFromOutsideRunInOrderAfterOneWakeUp) {
  std::vector<int> order;
  QTimer::singleShot(1, [&] {
    for (int i = 0; i < 3; ++i)
      scheduler.queueMicrotask([&order, i] { order.push_back(i); });
    scheduler.queueMicrotask([] { quit(); });
  });
  runLoop();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace vantrel
