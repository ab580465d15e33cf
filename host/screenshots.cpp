// Renders the application window in its main states and in each UI language to PNG files, on
// whatever Qt platform it runs on (offscreen by default), for reviewing the look. The board is
// the simulated one, on virtual time, so every run draws the same pictures.
//
// Usage: vantrel-screenshots [output folder]   (default: screenshots)

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/start_up.h"
#include "app/vantrel_app.h"
#include "app/vantrel_app_root.h"
#include "features/calibration/calibration_data_card.h"
#include "features/calibration/calibration_page.h"
#include "features/calibration/calibration_stepper_card.h"
#include "features/calibration/step_action.h"
#include "features/calibration_keeping/upgrade_calibration_guard.h"
#include "features/shell/app_shell.h"
#include "features/shell/navigation_rail.h"
#include "features/shell/serial_port_picker_dialog.h"
#include "features/shell/top_bar.h"
#include "features/support_report/support_report_controller.h"
#include "platform/platform_firmware_file_picker.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/seeded_random.h"
#include "simulator/simulated_board.h"
#include "simulator/simulated_serial_transport.h"

namespace vantrel {
namespace {

// Two boards behind two port names: one that answers, one that never does.
class ScreenshotTransportFactory final : public SerialTransportFactory {
 public:
  // Builds the silent board here and the answering one in its member initializer. Both boards use
  // the session's scheduler and live as long as the factory, so connecting to the same port again
  // reaches the same board and its state.
  ScreenshotTransportFactory(VirtualScheduler& scheduler, SerialPortPicker picker)
      : scheduler_(scheduler), picker_(std::move(picker)) {
    sim::BoardSettings silent;
    silent.faults.ignoreHandshake = true;
    silentBoard_ = std::make_shared<sim::SimulatedBoard>(scheduler_, silent);
  }

  bool hasPortPicker() const override { return true; }

  // Offers two ports through the app's picker and waits for the choice. A cancelled pick yields no
  // transport, "SIM" yields the answering board, and any other name yields the silent one.
  Task<std::shared_ptr<SerialTransport>> requestTransport() override {
    // The listing is handed over as a callable that returns a task, not as a ready list.
    SerialPortListing listing = []() -> Task<std::vector<SerialPortDescriptor>> {
      co_return std::vector<SerialPortDescriptor>{
          {"COM3", std::string(" USB-SERIAL CH340 ")},
          {"SIM", std::string("Simulated sensor board (demo)")}};
    };
    std::optional<SerialPortDescriptor> port = co_await picker_(std::move(listing));
    if (!port) co_return nullptr;
    co_return std::make_shared<sim::SimulatedSerialTransport>(
        scheduler_, port->name == "SIM" ? board_ : silentBoard_);
  }

 private:
  VirtualScheduler& scheduler_;
  SerialPortPicker picker_;
  // Declared after scheduler_, which its initializer reads.
  std::shared_ptr<sim::SimulatedBoard> board_ =
      std::make_shared<sim::SimulatedBoard>(scheduler_, boardSettings());

  // A QC record with an entry in every status.
  static sim::BoardSettings boardSettings() {
    // Entries 4 to 6 get three different states; the other entries keep whatever BoardSettings
    // starts them with.
    sim::BoardSettings settings;
    settings.qc.overexposureMask = 0x05;
    settings.qc.entries[4] = sim::QcEntryState::corrupt;
    settings.qc.entries[5] = sim::QcEntryState::unavailable;
    settings.qc.entries[6] = sim::QcEntryState::empty;
    // The upgrade at the end shows the notice of a calibration it lost.
    settings.faults.upgradeClearsCalibration = true;
    return settings;
  }
  std::shared_ptr<sim::SimulatedBoard> silentBoard_;
};

// One locale's pass through the app: a fresh root, window, virtual clock and temporary
// preferences, driven by run() through a fixed order of clicks and time steps, with a shot of each
// state.
class Session {
 public:
  Session(const QString& folder, const AppLocale& locale) : folder_(folder), locale_(locale) {
    VantrelAppRootOptions options;
    // The root asks for the transport factory and hands in its own picker; the session keeps a
    // pointer to what it returns.
    options.createTransportFactory = [this](SerialPortPicker picker) {
      factory_ = std::make_shared<ScreenshotTransportFactory>(scheduler_, std::move(picker));
      return factory_;
    };
    // Preferences go to an INI file in the temporary folder, so each session starts without stored
    // settings and leaves none behind.
    options.preferences =
        std::make_shared<QSettings>(settingsDir_.filePath("p.ini"), QSettings::IniFormat);
    // A fixed serial clock and a session clock on virtual time keep timestamps the same from run
    // to run.
    options.serialWallClock = [] { return WallClockTime{}; };
    options.sessionWallClock = [this] { return toMilliseconds(scheduler_.now()); };
    root_ = std::make_unique<VantrelAppRoot>(scheduler_, std::move(options));
    window_.setWindowTitle(QStringLiteral("Vantrel"));
    window_.setCentralWidget(root_->app());
    window_.resize(1280, 720);
    window_.show();
    // The locale is set after show(), and settle() lets the relayout and colour animations end
    // before the first shot.
    root_->changeLocale(locale);
    settle();
  }

  // The window gives back the app's widget, so deleting the window no longer deletes it. The root
  // is then reset here, while window_ and the scheduler still exist; in member order it would only
  // go after window_.
  ~Session() {
    window_.takeCentralWidget();
    root_.reset();
  }

  void run() {
    // Each state builds on the one before: the connection comes before the serial and calibration
    // pages, the bootloader before the upgrade, and the silent port near the end.
    shoot("1-disconnected");

    // Opens the port picker. It stays up for the next shot until pick() chooses a row.
    clickConnect();
    settle();
    shoot("2-connecting-picker");
    pick("SIM");
    // Two virtual seconds for the answering board to finish connecting.
    advance(std::chrono::seconds(2));
    shoot("3-connected-overview");
    shootSupportReport();

    clickNamed("nav-serial");
    settle();
    // Ping and read-sensors, twice each and 200 virtual ms apart, fill the console.
    for (const char* command : {"serial-ping-button", "serial-read-sensors-button",
                                "serial-ping-button", "serial-read-sensors-button"}) {
      clickNamed(command);
      advance(std::chrono::milliseconds(200));
    }
    window_.findChild<QPlainTextEdit*>(QStringLiteral("serial-hex-input"))
        ->setPlainText(QStringLiteral("AA 04 00 03 70 BB"));
    clickNamed("serial-hex-send-button");
    advance(std::chrono::milliseconds(200));
    shoot("3b-serial-console");
    // Armed before the click, because the save dialog blocks click() in its own event loop and
    // only the timer can answer it there.
    acceptNextSaveDialog(settingsDir_.filePath(QStringLiteral("serial-log.txt")));
    clickNamed("serial-save-log-button");
    settle();
    shoot("3b1-serial-log-saved");
    shootCalibration();
    clickNamed("nav-overview");
    settle();

    clickNamed("nav-about");
    settle();
    shoot("3c-about");
    for (int tap = 0; tap < 10; ++tap)
      clickNamed("about-logo");
    clickNamed("nav-qcInfo");
    advance(std::chrono::seconds(1));
    shoot("3d-qc-info");

    // The simulation page while polling; its 3D view draws only where OpenGL works (run the tool
    // under tests/support/run-with-display with QT_QPA_PLATFORM=xcb for that).
    clickNamed("nav-simulation");
    settle();
    // Polling is started through the session controller itself. It is stopped right after the shot
    // so that it does not keep running under the later pages.
    root_->sessionController()->startSensorPolling();
    advance(std::chrono::milliseconds(1500));
    shoot("3e-simulation");
    root_->sessionController()->stopSensorPolling();

    clickNamed("nav-realtime");
    settle();
    clickNamed("debug-dashboard-start-button");
    // Six virtual seconds of polling fill the dashboard.
    advance(std::chrono::seconds(6));
    shoot("7-realtime-polling");
    // Armed before the record button opens its save dialog, for the same reason as the serial log.
    acceptNextSaveDialog(settingsDir_.filePath(QStringLiteral("vantrel-recording.csv")));
    clickNamed("debug-dashboard-record-button");
    advance(std::chrono::milliseconds(3200));
    scrollTo(window_.findChild<QWidget*>(QStringLiteral("debug-dashboard-recording-card")));
    shoot("7b-recording");
    clickNamed("debug-dashboard-record-button");  // stops
    settle();
    // The pill's clicked signal is emitted directly rather than through clickNamed. The
    // link-health dialog it opens is shot and then closed by its caption.
    emit window_.findChild<StatusPill*>(QStringLiteral("connection-status-pill"))->clicked();
    settle();
    shoot("7a-link-health");
    answer("link-health-dialog", "linkHealth.close");
    clickNamed("debug-dashboard-doc-button");
    advance(std::chrono::milliseconds(100));
    shoot("8-realtime-protocol-doc");
    // The protocol sheet is closed through its object name, not through answer().
    window_.findChild<QDialog*>(QStringLiteral("serial-protocol-doc-sheet"))->close();
    clickNamed("debug-dashboard-stop-button");
    clickNamed("nav-overview");
    settle();

    // As the firmware page does on its way into upgrade mode.
    scheduler_.spawn(root_->app()->shell()->calibrationGuard()->keepBeforeUpgrade(),
                     "keeping the calibration");
    advance(std::chrono::milliseconds(200));
    scheduler_.spawn(root_->sessionController()->enterBootloader(), "entering the bootloader");
    advance(std::chrono::seconds(2));
    // The device info is read again after the restart, so the pages show the bootloader state.
    scheduler_.spawn(root_->sessionController()->queryDeviceInfoAfterRestart(), "re-reading");
    advance(std::chrono::seconds(2));
    shoot("4-bootloader");
    upgradeFirmware();

    clickConnect();  // disconnects
    advance(std::chrono::milliseconds(100));
    clickNamed("nav-overview");
    // Reconnects from the overview, this time to the port behind the silent board.
    clickConnect();
    settle();
    pick("COM3");
    // Seven virtual seconds let the attempt that gets no answer end as failed.
    advance(std::chrono::seconds(7));
    shoot("5-failed-connection");

    for (int width : {979, 980}) {
      // Content widths one pixel apart, each added to the rail's width, for two shots of the top
      // bar.
      window_.resize(NavigationRail::kWidth + width, 720);
      settle();
      shoot(QStringLiteral("6-top-bar-%1").arg(width));
    }
  }

 private:
  // The firmware page: a picked package, the refused check (the demo has no compatibility
  // document), the forced upgrade under way and its end.
  void upgradeFirmware() {
    // The package is written into the temporary folder, so it goes away with the session.
    const QString package = settingsDir_.filePath(QStringLiteral("line-sensor-2.2.bin"));
    QFile file(package);
    file.open(QIODevice::WriteOnly);
    // Fixed arguments give the same package bytes on every run.
    const Bytes bytes = sim::writeFirmwarePackage(0x22, sim::randomBytes(6000, 1));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    file.close();
    clickNamed("firmware-select-button");
    // The picker dialog is looked up among the window's children by its object name.
    if (auto* dialog = window_.findChild<QFileDialog*>(
            QString::fromLatin1(PlatformFirmwareFilePicker::kDialogObjectName))) {
      dialog->selectFile(package);
      // QFileDialog's accept() is protected. Calling it through QDialog reaches the same override.
      static_cast<QDialog*>(dialog)->accept();
    }
    settle();
    shoot("4a-firmware-package");

    clickNamed("firmware-start-button");
    settle();
    answer("firmware-start-dialog", "firmware.startDialog.confirm");
    advance(std::chrono::seconds(9));  // the document cannot be had
    shoot("4b-firmware-compatibility");
    answer("firmware-compatibility-dialog", "firmware.compatibilityDialog.force");
    // Forcing past the refused check asks for a second confirmation of the risk before the
    // transfer starts.
    answer("firmware-force-risk-dialog", "firmware.forceRiskDialog.confirm");
    // 700 virtual ms catches the transfer under way; four more seconds reach its end.
    advance(std::chrono::milliseconds(700));
    shoot("4c-firmware-progress");
    advance(std::chrono::seconds(4));
    shoot("4d-firmware-complete");
    answer("firmware-complete-dialog", "firmware.completeDialog.ok");
    scrollTo(window_.findChild<QWidget*>(QStringLiteral("firmware-calibration-card")));
    shoot("4e-firmware-calibration-cleared");
  }

  // Clicks every button whose caption equals the key's text in the current locale, so the match
  // holds in every language. With no such dialog it returns at once and skips settle().
  void answer(const char* dialogName, const char* captionKey) {
    auto* dialog = window_.findChild<AppDialog*>(QString::fromLatin1(dialogName));
    if (!dialog) return;
    for (auto* button : dialog->findChildren<AppButton*>()) {
      if (button->caption()->label() == uiTr(captionKey)) button->click();
    }
    settle();
  }

  void clickNamed(const char* name) {
    // Whatever widget the name finds is treated as a button.
    static_cast<QAbstractButton*>(window_.findChild<QWidget*>(QString::fromLatin1(name)))->click();
  }

  void clickConnect() {
    window_.findChild<QPushButton*>(QStringLiteral("connect-button"))->click();
  }

  // The overview's support report, written to a file of the run's own folder.
  void shootSupportReport() {
    // The report is saved into the temporary folder. Three virtual seconds let the write finish
    // before the card is brought into view and shot.
    const QString path = settingsDir_.filePath(QStringLiteral("vantrel-support-report.json"));
    scheduler_.spawn(root_->app()->shell()->supportReportController()->save(path.toStdString()),
                     "writing the support report");
    advance(std::chrono::seconds(3));
    scrollTo(window_.findChild<QWidget*>(QStringLiteral("support-report-card")));
    shoot("3a-support-report");
  }

  // Brings `widget` into view in the page's own scroll area, the nearest around it.
  void scrollTo(QWidget* widget) {
    // Stops at the nearest enclosing scroll area, with 24 pixels of margin above and below.
    // Without one, nothing scrolls and only settle() runs.
    for (QWidget* up = widget; up; up = up->parentWidget()) {
      if (auto* area = qobject_cast<QScrollArea*>(up)) {
        area->ensureWidgetVisible(widget, 0, 24);
        break;
      }
    }
    settle();
  }

  // The next save dialog to open (its own event loop) is answered with `path`.
  void acceptNextSaveDialog(const QString& path) {
    // Parented to the window, so it is deleted with the window even if no dialog ever comes. Every
    // 20 ms it looks for a modal file dialog. Timers keep firing inside the dialog's own loop, so
    // the first dialog seen is answered and the timer then deletes itself.
    auto* timer = new QTimer(&window_);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();
      timer->deleteLater();
    });
    timer->start();
  }

  // The wizard half-way (background captured, line next) and finished.
  void shootCalibration() {
    clickNamed("nav-calibration");
    settle();
    auto* page = window_.findChild<CalibrationPage*>();
    if (!page) return;
    // Each press clicks the open step's main button and then lets 200 virtual ms pass.
    auto pressStep = [&] {
      page->stepper()->openAction()->mainButton()->click();
      advance(std::chrono::milliseconds(200));
    };
    pressStep();  // start
    pressStep();  // background
    showOpenStep(page);
    shoot("3b2-calibration-line-step");
    pressStep();  // line
    pressStep();  // save, then confirm
    if (auto* dialog = page->saveDialog()) {
      // The last push button among the save dialog's children is taken as the confirm button.
      // Without a save dialog the confirmation is skipped.
      dialog->findChildren<QPushButton*>().last()->click();
      advance(std::chrono::milliseconds(200));
    }
    showOpenStep(page);
    shoot("3b3-calibration-complete");
    shootStoredValues(page);
  }

  // The stored values read back, at the narrowest width the window allows.
  void shootStoredValues(CalibrationPage* page) {
    page->dataCard()->readButton()->click();
    // 300 virtual ms for the stored values to come back.
    advance(std::chrono::milliseconds(300));
    const QSize size = window_.size();
    // The narrowest width the window's minimum size hint allows, at the same height. The old size
    // is restored afterwards, so later shots keep it.
    window_.resize(window_.minimumSizeHint().width(), size.height());
    settle();
    page->findChild<QScrollArea*>()->ensureWidgetVisible(page->dataCard(), 0, 24);
    settle();
    shoot("3b4-calibration-stored-values-narrow");
    window_.resize(size);
    settle();
  }

  void showOpenStep(CalibrationPage* page) {
    page->findChild<QScrollArea*>()->ensureWidgetVisible(page->stepper()->openAction(), 0, 24);
    settle();
  }

  void pick(const char* name) {
    // With no picker open it returns at once and skips settle().
    auto* dialog = window_.findChild<SerialPortPickerDialog*>();
    if (!dialog) return;
    QListWidget* list = dialog->portList();
    for (int row = 0; row < list->count(); ++row) {
      // Picks every row whose text starts with `name`.
      if (list->item(row)->text().startsWith(QString::fromLatin1(name))) dialog->pickRow(row);
    }
    settle();
  }

  void advance(Duration total) {
    const Duration step = std::chrono::milliseconds(20);
    // Moves virtual time in 20 ms steps and pumps Qt events after each one, so timers and widgets
    // react between steps: 200 ms is 10 steps and 2 s is 100. A total that is not a multiple of 20
    // runs one step past it.
    for (Duration done{}; done < total; done += step) {
      scheduler_.advanceBy(step);
      QCoreApplication::processEvents();
    }
    settle();
  }

  // Lets layouts, deferred deletions and the colour animations finish.
  void settle() {
    // Virtual work runs first, then real time passes: the animations run on the wall clock, so
    // events are pumped for kColorAnimationMs plus 100 real ms.
    scheduler_.runUntilIdle();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < theme::kColorAnimationMs + 100) {
      // Deferred deletions are flushed by hand, since processEvents called from here does not run
      // them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  // The window, with an open dialog drawn over it on a scrim as the desktop would show it.
  void shoot(const QString& name) {
    // grab() draws only the window. A dialog is its own top-level window, so it is grabbed and
    // painted on by hand.
    QImage image = window_.grab().toImage();
    // Only the one dialog that findChild returns is drawn, and only while it is visible.
    if (auto* dialog = window_.findChild<QDialog*>(); dialog && dialog->isVisible()) {
      // A sheet covers the whole window and brings its own scrim.
      const bool sheet = dialog->size() == window_.size();
      if (!sheet) dialog->adjustSize();
      const QImage over = dialog->grab().toImage();
      QPainter painter(&image);
      if (!sheet) painter.fillRect(image.rect(), QColor(0, 0, 0, 96));
      // The dialog is centred over a black scrim at alpha 96 of 255. For example, a 400x300 dialog
      // on 1280x720 lands at (440, 210).
      const QPoint at((image.width() - over.width()) / 2, (image.height() - over.height()) / 2);
      painter.drawImage(at, over);
    }
    const QString path =
        QDir(folder_).filePath(toQString(locale_.code()) + QLatin1Char('-') + name + ".png");
    image.save(path);
    // Each path is printed as soon as it is written.
    std::printf("%s\n", path.toLocal8Bit().constData());
  }

  QString folder_;
  AppLocale locale_;
  // Holds the preferences and every file the run saves. QTemporaryDir removes it when the session
  // ends.
  QTemporaryDir settingsDir_;
  // Declared before factory_ and root_, so it is destroyed after them; the factory keeps a
  // reference to it.
  VirtualScheduler scheduler_;
  std::shared_ptr<ScreenshotTransportFactory> factory_;
  std::unique_ptr<VantrelAppRoot> root_;
  QMainWindow window_;
};

}  // namespace
}  // namespace vantrel

int main(int argc, char* argv[]) {
  // Offscreen unless the caller chose a platform, such as xcb for the 3D view.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  vantrel::theme::apply(application);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(folder);
  // A new Session for each locale is built, run and destroyed before the next one, so each starts
  // disconnected with fresh preferences.
  for (const vantrel::AppLocale& locale : vantrel::AppLocale::values()) {
    vantrel::Session(folder, locale).run();
  }
  std::printf("screenshots written to %s\n", QDir(folder).absolutePath().toLocal8Bit().constData());
  return 0;
}
