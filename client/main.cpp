// Start-up: creates the root with the machine's serial ports and, after them, the built-in
// simulated board, so that a user without a board can try every page; restores the UI language
// and hands the application's view to the host. "--demo" (kept for scripts and the README) gives
// the same. Mesa's software GL is asked to draw on the calling thread.

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <chrono>
#include <exception>
#include <string>

#include "app/demo_serial_transport_factory.h"
#include "app/start_up.h"
#include "app/vantrel_app.h"
#include "app/vantrel_app_root.h"
#include "platform/qt_scheduler.h"
#include "platform/settings_kept_calibration_store.h"
#include "shared/ui/theme.h"
#include "simulator/option_values.h"
#include "simulator/simulated_board.h"

namespace vantrel {

namespace {

// The demo board as the simulator makes it, with the boot silence after a restart taken from
// VANTREL_DEMO_BOOT_TIME ("400ms", "3s") when that names a duration, to try the program against
// a slow board; with VANTREL_DEMO_UPGRADE_CLEARS_CALIBRATION=1 an upgrade leaves it uncalibrated.
sim::BoardSettings demoBoardSettings() {
  sim::BoardSettings settings;
  settings.faults.upgradeClearsCalibration =
      qEnvironmentVariable("VANTREL_DEMO_UPGRADE_CLEARS_CALIBRATION") == QStringLiteral("1");
  const std::string bootTime = qEnvironmentVariable("VANTREL_DEMO_BOOT_TIME").toStdString();
  if (bootTime.empty()) return settings;
  try {
    settings.timing.bootTime = sim::parseDuration("VANTREL_DEMO_BOOT_TIME", bootTime);
  } catch (const std::exception& error) {
    qWarning("%s; the demo board keeps its own boot time", error.what());
  }
  return settings;
}

// Mesa's software rasteriser (llvmpipe: virtual machines, remote desktops, machines without a GL
// driver) splits every draw over helper threads, and for the 3D view's small draws the hand-offs
// cost more than they save (some 10-15 % of the 3D page's CPU while polling). The driver reads
// the number once, when it starts with the first GL context; no window of the host uses GL before
// this. A number the user set is theirs to keep; hardware drivers ignore it.
void drawSoftwareGlOnTheCallingThread() {
  if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
}

class Application final : public RunningApplication {
 public:
  explicit Application(QWidget* window) {
    VantrelAppRootOptions options;
    options.viewParent = window;
    options.createTransportFactory = [this](SerialPortPicker picker) {
      return makeTransportFactory(std::move(picker));
    };
    options.preferences = userSettings();
    options.serialWallClock = [] { return std::chrono::system_clock::now(); };
    options.sessionWallClock = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
    root_ = std::make_unique<VantrelAppRoot>(scheduler_, std::move(options));
  }

  ~Application() override {
    root_.reset();  // before the board and the scheduler they run on
    board_.reset();
  }

  QWidget* view() const override { return root_->app(); }

 private:
  std::shared_ptr<SerialTransportFactory> makeTransportFactory(SerialPortPicker picker) {
    const auto real = [this](SerialPortPicker p) -> std::shared_ptr<SerialTransportFactory> {
      return createSerialTransportFactory(scheduler_, std::move(p));
    };
    return std::make_shared<DemoSerialTransportFactory>(scheduler_, board_, std::move(picker),
                                                        real);
  }

  QtScheduler scheduler_;
  std::shared_ptr<sim::SimulatedBoard> board_ =
      std::make_shared<sim::SimulatedBoard>(scheduler_, demoBoardSettings());
  std::unique_ptr<VantrelAppRoot> root_;
};

}  // namespace

std::unique_ptr<RunningApplication> startApplication(const std::vector<std::string>&,
                                                     QWidget* window) {
  drawSoftwareGlOnTheCallingThread();
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    theme::apply(*application);
  }
  return std::make_unique<Application>(window);
}

}  // namespace vantrel
