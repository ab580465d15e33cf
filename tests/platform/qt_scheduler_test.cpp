#include "platform/qt_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "support/scheduler_contract.h"

namespace vantrel::testing {
namespace {

// The Qt event loop of one QCoreApplication for the whole test program; "outside" is a plain Qt
// timer's signal, as a widget's or a dialog's would be.
class QtLoop {
 public:
  QtLoop() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "vantrel_platform_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }
  Scheduler& scheduler() { return scheduler_; }
  void run() {
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop hit its safety limit";
  }
  void quit() { QCoreApplication::exit(0); }
  void fromOutside(std::function<void()> work) { QTimer::singleShot(5, std::move(work)); }

 private:
  QtScheduler scheduler_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, SchedulerContractTest, QtLoop);

namespace {
// A Qt event posted by a timer's callback, the way a widget's update or a queued signal is.
void postQtEvent(std::vector<std::string>& order, std::string name) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&order, name] { order.push_back(name); },
      Qt::QueuedConnection);
}
}  // namespace

// The simulated board answers a request whose bytes a late wake-up handed over: its answer fell
// due while the loop slept and goes out in the same pass, not on a wake-up of its own.
TEST(QtSchedulerPass, WorkThatFellDueWhileTheLoopSleptRunsInTheSamePassBeforeQtEvents) {
  QtLoop loop;
  Scheduler& scheduler = loop.scheduler();
  std::vector<std::string> order;
  TimerHandle overdue, end;
  auto first = scheduler.startTimer(1ms, [&] {
    order.push_back("timer");
    postQtEvent(order, "qt event");
    overdue = scheduler.startTimerAt(scheduler.now() - 100us, [&] { order.push_back("overdue"); });
    end = scheduler.startTimer(5ms, [&] { loop.quit(); });
  });
  loop.run();
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "overdue", "qt event"}));
}

// A timer armed for now from inside a pass (a zero delay, or one that re-arms itself) waits for
// the next pass, so that the loop's other events still get their turn.
TEST(QtSchedulerPass, ATimerArmedForNowInsideAPassWaitsForTheNextOne) {
  QtLoop loop;
  Scheduler& scheduler = loop.scheduler();
  std::vector<std::string> order;
  TimerHandle again, end;
  auto first = scheduler.startTimer(1ms, [&] {
    order.push_back("timer");
    postQtEvent(order, "qt event");
    again = scheduler.startTimer(0ms, [&] { order.push_back("zero delay"); });
    end = scheduler.startTimer(5ms, [&] { loop.quit(); });
  });
  loop.run();
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "qt event", "zero delay"}));
}

// A timer with slack costs no wake-up of its own when another timer falls due within its slack:
// it runs in that timer's pass, first, as its deadline is earlier. Alone it still runs.
TEST(QtSchedulerPass, ATimerWithSlackRidesAlongWithTheNextPassDueWithinIt) {
  QtLoop loop;
  Scheduler& scheduler = loop.scheduler();
  std::vector<std::string> order;
  const TimePoint start = scheduler.now();
  TimePoint slackRanAt{};
  auto withSlack = scheduler.startTimerAt(
      start + 1ms,
      [&] {
        order.push_back("slack");
        slackRanAt = scheduler.now();
      },
      200ms);
  auto strict = scheduler.startTimerAt(start + 5ms, [&] { order.push_back("strict"); });
  TimerHandle alone;
  auto end = scheduler.startTimerAt(start + 20ms, [&] {
    alone = scheduler.startTimerAt(
        scheduler.now(), [&] { order.push_back("alone"); }, 2ms);
    order.push_back("end");
  });
  auto quit = scheduler.startTimerAt(start + 60ms, [&] { loop.quit(); });
  loop.run();
  EXPECT_EQ(order, (std::vector<std::string>{"slack", "strict", "end", "alone"}));
  EXPECT_GE(slackRanAt, start + 5ms);
}

}  // namespace vantrel::testing
