/*
 * Builds the shell's widgets and controllers, and keeps the rail and the single page in step with
 * a ShellSelection. Rail clicks, logo taps and page callbacks change selection_ and then call
 * refresh. refresh applies the bootloader lock through ensureBootloaderNavigation, redraws the
 * rail and hands over to showPage, which builds a new page only when the selection it would show
 * differs from pageSelection_. Session changes reach refresh when the bootloader lock flips, and
 * language changes reach it through changeEvent. The destructor cancels the session subscription
 * before it disposes the controllers the shell created.
 */
#include "features/shell/app_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "features/calibration_keeping/upgrade_calibration_guard.h"
#include "features/firmware/firmware_compatibility_service.h"
#include "platform/platform_firmware_file_picker.h"
#include "features/recording/sensor_recording_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/device_session/device_session_view.h"
#include "features/shell/navigation_rail.h"
#include "features/shell/shell_pages.h"
#include "features/shell/top_bar.h"
#include "features/support_report/support_report_controller.h"
#include "platform/standard_firmware_platform.h"
#include "platform/tool_environment.h"
#include "shared/async/scheduler.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// Counted by handleQcLogoTap; the tenth tap sets qcUnlocked_, and after that the count is never
// read again.
constexpr int kQcUnlockTaps = 10;
}

// topBar_ reads config_ here, which works because config_ is declared before rail_, topBar_,
// pageArea_ and pageLayout_, so it is initialized first whatever order this list is written in.
AppShell::AppShell(AppShellConfig config, QWidget* parent)
    : QWidget(parent),
      config_(std::move(config)),
      rail_(new NavigationRail([this](int position) { selectRailPosition(position); }, this)),
      topBar_(new TopBar(config_.serialController, config_.session, *config_.scheduler,
                         config_.currentLocale, config_.locales, config_.onLocaleChanged, this)),
      pageArea_(new QWidget(this)),
      pageLayout_(new QVBoxLayout(pageArea_)) {
  setObjectName(QStringLiteral("app-shell"));
  setAttribute(Qt::WA_StyledBackground);
  pageArea_->setObjectName(QStringLiteral("app-page-area"));
  pageLayout_->setContentsMargins(0, 0, 0, 0);

  // An injected platform wins; otherwise the standard one is built with a file picker parented to
  // the shell. This must come before the upgrade controller, the support report sources and the
  // compatibility service, because all of them read firmwarePlatform_.
  firmwarePlatform_ = config_.firmwarePlatform
                          ? *config_.firmwarePlatform
                          : standardFirmwarePlatform(*config_.scheduler,
                                                     std::make_shared<PlatformFirmwareFilePicker>(
                                                         *config_.scheduler, this));
  firmwareUpgradeController_ = createFirmwareUpgradeController();
  recordingController_ =
      std::make_shared<SensorRecordingController>(config_.sessionController, *config_.scheduler);
  calibrationGuard_ =
      std::make_shared<UpgradeCalibrationGuard>(config_.sessionController, config_.keptCalibration);
  // The calibration source captures its own shared_ptr to the guard, so calibrationGuard_ must
  // already exist here.
  supportReportController_ =
      std::make_shared<SupportReportController>(SupportReportController::Sources{
          config_.serialController, config_.sessionController, currentToolEnvironment(),
          config_.currentPort, [](std::string_view key) { return uiTr(key).toStdString(); },
          firmwarePlatform_.wallClock,
          [guard = calibrationGuard_] { return guard->keptForCurrentBoard(); }});
  firmwareCompatibilityService_ = std::make_shared<FirmwareCompatibilityService>(
      firmwarePlatform_.fetch, firmwarePlatform_.compatibilityDocumentUrl,
      firmwarePlatform_.wallClock);
  // Starts from the current link state, so handleDeviceSessionChanged does not count an
  // already-open link as a new connection.
  lastConnected_ = config_.session->isConnected();
  remindersScheduled_ = false;

  auto* content = new QVBoxLayout;
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  content->addWidget(topBar_);
  content->addWidget(pageArea_, 1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(rail_);
  row->addLayout(content, 1);

  // Every change of the session may lock or unlock the rail, and may be a new connection.
  sessionSubscription_ = config_.session->subscribe([this] { handleDeviceSessionChanged(); });
  // First draw, made before any session notification arrives.
  refresh();
  // A board that is already connected when the shell appears is checked once it is drawn.
  QPointer<AppShell> shell = this;
  config_.scheduler->post([shell] {
    if (shell) shell->scheduleCalibrationCheck();
  });
}

// The subscription is cancelled first, so no session change can call back into the shell while its
// controllers are being disposed.
AppShell::~AppShell() {
  sessionSubscription_.cancel();
  firmwareUpgradeController_->dispose();
  recordingController_->dispose();
  calibrationGuard_->dispose();
}

std::shared_ptr<FirmwareUpgradeController> AppShell::createFirmwareUpgradeController() {
  return FirmwareUpgradeController::forDevice(config_.serialController, config_.sessionController,
                                              *config_.scheduler, firmwarePlatform_);
}

void AppShell::setCurrentLocale(const AppLocale& locale) {
  config_.currentLocale = locale;
  topBar_->setCurrentLocale(locale);
  refresh();
}

bool AppShell::isBootloaderMode() const {
  const auto& info = config_.session->deviceInfo();
  return info && info->runMode() == DeviceRunMode::bootloader;
}

// position indexes the visible list, not the destinations: with visible = {0, 2, 3}, position 1
// selects destination 2. Out-of-range positions and destinations that are locked in bootloader
// mode are ignored without a redraw.
void AppShell::selectRailPosition(int position) {
  const std::vector<int> visible = visibleDestinations(qcUnlocked_);
  if (position < 0 || position >= static_cast<int>(visible.size())) return;
  const int index = visible[static_cast<std::size_t>(position)];
  if (!destinationAllowedInCurrentMode(index, isBootloaderMode())) return;
  selection_.selectedDestination = index;
  selection_.showFirmwareUpgrade = false;
  refresh();
}

void AppShell::handleQcLogoTap() {
  // Taps after the unlock change nothing.
  if (qcUnlocked_) return;
  ++qcLogoTapCount_;
  if (qcLogoTapCount_ >= kQcUnlockTaps) {
    qcUnlocked_ = true;
    refresh();
  }
}

void AppShell::openFirmwareUpgrade() {
  selection_.showFirmwareUpgrade = true;
  refresh();
}

void AppShell::openCalibration() {
  selection_.selectedDestination = destination::kCalibration;
  selection_.showFirmwareUpgrade = false;
  refresh();
}

void AppShell::openDownloads() {
  selection_.selectedDestination = destination::kDownload;
  selection_.showFirmwareUpgrade = false;
  refresh();
}

// railBootloaderMode_ records the lock drawn here, so handleDeviceSessionChanged redraws only when
// that lock changes. When the selected destination is not visible, the rail highlights position 0
// while selection_ keeps its value.
void AppShell::refresh() {
  const bool bootloader = isBootloaderMode();
  railBootloaderMode_ = bootloader;
  selection_ = ensureBootloaderNavigation(selection_, bootloader);
  const std::vector<int> visible = visibleDestinations(qcUnlocked_);
  const auto found = std::find(visible.begin(), visible.end(), selection_.selectedDestination);
  const int position = found == visible.end() ? 0 : static_cast<int>(found - visible.begin());
  // The predicate captures the mode by value, so the rail greys out exactly the entries that
  // selectRailPosition would refuse.
  rail_->setEntries(visible, position, [bootloader](int index) {
    return !destinationAllowedInCurrentMode(index, bootloader);
  });
  showPage();
}

void AppShell::showPage() {
  // The firmware flag only matters on the overview destination.
  ShellSelection wanted = selection_;
  // For example, {kCalibration, true} is shown as {kCalibration, false}, so a leftover flag does
  // not cause the page to be rebuilt.
  if (wanted.selectedDestination != destination::kOverview) wanted.showFirmwareUpgrade = false;
  // page_ is a QPointer, so a page deleted elsewhere reads as null here and a new one is built.
  if (page_ && wanted == pageSelection_) return;
  if (page_) {
    // Deleted later: the request may come from a button of the page being replaced.
    page_->hide();
    pageLayout_->removeWidget(page_);
    page_->deleteLater();
  }
  ShellPageContext context{
      config_.serialController,
      config_.session,
      config_.sessionController,
      config_.scheduler,
      [this] { openFirmwareUpgrade(); },
      [this] { openDownloads(); },
      [this] { handleQcLogoTap(); },
      firmwareUpgradeController_,
      calibrationGuard_,
      [this] { openCalibration(); },
      recordingController_,
      platformRecordingFileChooser(this),
      supportReportController_,
      platformSaveFileChooser(this, "supportReport.dialogTitle", "supportReport.jsonFilter")};
  page_ = createDestinationPage(wanted.selectedDestination, wanted.showFirmwareUpgrade, context,
                                pageArea_);
  pageSelection_ = wanted;
  pageLayout_->addWidget(page_);
}

// Reruns refresh so the rail's labels and tooltips are read again through uiTr; the page is kept,
// because the selection is unchanged.
void AppShell::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
