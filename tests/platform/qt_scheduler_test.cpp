#include "platform/qt_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>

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

}  // namespace vantrel::testing
