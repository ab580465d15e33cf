/*
 * Lays out the firmware upgrade page and keeps it in step with four sources: the upgrade
 * controller, the calibration guard, the serial controller and the device session. Any change in
 * them calls refresh, which recomputes every text, visibility and enabled state from their current
 * state. The buttons spawn the controller's coroutines on the scheduler. The start flow chains
 * confirmation dialogs, the upgrade and a calibration check, and a success produces one completion
 * dialog, posted after the refresh.
 */
#include "features/firmware_page/firmware_upgrade_page.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "features/calibration_keeping/calibration_change_card.h"
#include "features/calibration_keeping/upgrade_calibration_guard.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/firmware_page/firmware_metadata_card.h"
#include "features/firmware_page/firmware_progress_card.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/device_session/device_session_view.h"
#include "shared/async/scheduler.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/dialog_answer.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/page_column.h"
#include "shared/ui/page_header.h"
#include "shared/ui/section_card.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

// The controller's failure as the user reads it: the translated message, else the fallback
// text, else `whenNone`.
QString errorText(const FirmwareUpgradeController& controller, const QString& whenNone) {
  // With neither an error message nor a user message, the caller's text is shown.
  if (!controller.errorMessage() && !controller.errorUserMessage()) return whenNone;
  // The raw error message is the fallback for the translated user message. Without it, whenNone
  // fills that role.
  const std::string fallback =
      controller.errorMessage() ? *controller.errorMessage() : whenNone.toStdString();
  return uiMessage(controller.errorUserMessage(), fallback);
}

// The file name and the failure text both use this helper, so they wrap and can be selected with
// the mouse.
QLabel* selectableLabel(const char* objectName) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(objectName));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

FirmwareUpgradePage::FirmwareUpgradePage(
    std::shared_ptr<FirmwareUpgradeController> controller,
    std::shared_ptr<SerialConnectionController> serialController,
    std::shared_ptr<DeviceSessionView> session,
    std::shared_ptr<UpgradeCalibrationGuard> calibrationGuard,
    std::function<void()> openCalibration, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      serialController_(std::move(serialController)),
      session_(std::move(session)),
      calibrationGuard_(std::move(calibrationGuard)),
      scheduler_(scheduler),
      header_(new PageHeader(QString())),
      connectFirstPill_(new StatusPill(QString(), AppIcon::usbOff, StatusPillTone::warning)),
      selectButton_(new AppButton(ButtonKind::filled, AppIcon::fileUpload, QString())),
      enterButton_(new AppButton(ButtonKind::tonal, AppIcon::restart, QString())),
      exitButton_(new AppButton(ButtonKind::outlined, AppIcon::exitToApp, QString())),
      startButton_(new AppButton(ButtonKind::filled, AppIcon::systemUpdate, QString())),
      fileName_(selectableLabel("firmware-file-name")),
      calibrationCard_(new CalibrationChangeCard(calibrationGuard_, std::move(openCalibration))),
      metadataCard_(new FirmwareMetadataCard),
      progressCard_(new FirmwareProgressCard),
      failureText_(selectableLabel("firmware-failure-text")) {
  setObjectName(QStringLiteral("firmware-upgrade-page"));
  connectFirstPill_->setObjectName(QStringLiteral("firmware-connect-first-pill"));
  selectButton_->setObjectName(QStringLiteral("firmware-select-button"));
  enterButton_->setObjectName(QStringLiteral("firmware-enter-button"));
  exitButton_->setObjectName(QStringLiteral("firmware-exit-button"));
  startButton_->setObjectName(QStringLiteral("firmware-start-button"));

  auto* fileBody = new QWidget;
  auto* fileColumn = new QVBoxLayout(fileBody);
  fileColumn->setContentsMargins(0, 0, 0, 0);
  fileColumn->setSpacing(theme::kSpaceM);
  auto* buttonRow = new QWidget;
  auto* buttons = new FlowLayout(buttonRow, theme::kSpaceM, theme::kSpaceM);
  buttons->setContentsMargins(0, 0, 0, 0);
  // This loop fixes the buttons' order in the flow layout.
  for (AppButton* button : {selectButton_, enterButton_, exitButton_, startButton_}) {
    buttons->addWidget(button);
  }
  fileColumn->addWidget(buttonRow);
  fileColumn->addWidget(fileName_);
  fileCard_ = new SectionCard(QString(), QString(), fileBody);
  fileCard_->setObjectName(QStringLiteral("firmware-file-card"));
  failureText_->setProperty("role", QStringLiteral("error"));
  failureCard_ = new SectionCard(QString(), QString(), failureText_);
  failureCard_->setObjectName(QStringLiteral("firmware-failure-card"));

  // The page scrolls as one column of cards, spaced kSpaceXl - 4 apart.
  QVBoxLayout* column = addScrollingPageColumn(*this, theme::kSpaceXl - 4);
  column->addWidget(header_);
  column->addWidget(connectFirstPill_, 0, Qt::AlignLeft);
  column->addWidget(fileCard_);
  column->addWidget(calibrationCard_);
  column->addWidget(metadataCard_);
  column->addWidget(progressCard_);
  column->addWidget(failureCard_);
  column->addStretch(1);

  // The controller never raises: its failures end up in its error fields and the failure card.
  connect(selectButton_, &QPushButton::clicked, this, [this] {
    // The text passed with each spawn names the action during which a failure happened.
    scheduler_.spawn(controller_->selectFirmware(), "while picking a firmware package");
  });
  connect(enterButton_, &QPushButton::clicked, this, [this] {
    // runEnterFlow takes shared pointers, so the controller and the guard outlive the page while
    // the flow runs.
    scheduler_.spawn(runEnterFlow(controller_, calibrationGuard_), "while entering upgrade mode");
  });
  connect(exitButton_, &QPushButton::clicked, this, [this] {
    scheduler_.spawn(controller_->exitBootloaderMode(), "while leaving upgrade mode");
  });
  connect(startButton_, &QPushButton::clicked, this, [this] {
    // The page goes in as a QPointer, so the flow can tell after each await whether the page still
    // exists.
    scheduler_.spawn(runStartFlow(this, controller_, calibrationGuard_, &scheduler_),
                     "while upgrading firmware");
  });

  // Each listener captures this. Holding the subscriptions as members ties their lifetime to the
  // page's.
  controllerSubscription_ = controller_->subscribe([this] { refresh(); });
  calibrationSubscription_ = calibrationGuard_->subscribe([this] { refresh(); });
  serialSubscription_ = serialController_->subscribe([this] { refresh(); });
  sessionSubscription_ = session_->subscribe([this] { refresh(); });
  // This first refresh fills in the page before any source sends a notification.
  refresh();
}

FirmwareUpgradePage::~FirmwareUpgradePage() = default;

bool FirmwareUpgradePage::isConnected() const {
  // Only the connected state counts; every other state is treated as not connected.
  return serialController_->state() == SerialConnectionState::connected;
}

std::optional<DeviceRunMode> FirmwareUpgradePage::runMode() const {
  const auto& info = session_->deviceInfo();
  // Without device info there is no mode, which disables entering, leaving, picking and starting.
  return info ? std::optional(info->runMode()) : std::nullopt;
}

void FirmwareUpgradePage::refresh() {
  const FirmwareUpgradeController& c = *controller_;
  const bool connected = isConnected();
  const std::optional<DeviceRunMode> mode = runMode();
  // An empty mode never equals bootloader, so an unknown board counts as not in the bootloader.
  const bool inBootloader = connected && mode == DeviceRunMode::bootloader;
  // The calibration is read before a switch or a write: nothing else starts meanwhile.
  const bool busy = c.isBusy() || calibrationGuard_->isReading();

  header_->setTitle(uiTr("firmware.title"));
  connectFirstPill_->setLabel(uiTr("firmware.connectFirst"));
  connectFirstPill_->setVisible(!connected);

  fileCard_->setTitle(uiTr("firmware.file.title"));
  fileCard_->setSubtitle(uiTr("firmware.file.subtitle"));
  const QString startingUp = uiTr("firmware.progress.stage.startup");
  selectButton_->setLabel(uiTr("firmware.file.select"));
  // A package can be picked only while the board is in its bootloader.
  selectButton_->setEnabled(inBootloader && !busy);
  // Keeping the calibration is the first step of entering upgrade mode.
  const bool entering = c.isEnteringBootloader() || calibrationGuard_->isKeeping();
  enterButton_->setLabel(entering ? startingUp : uiTr("firmware.file.enterUpgradeMode"));
  enterButton_->caption()->setBusy(entering);
  // Entering upgrade mode is offered only from normal mode; leaving it only from the bootloader.
  enterButton_->setEnabled(connected && !busy && mode == DeviceRunMode::normal);
  exitButton_->setLabel(c.isExitingBootloader() ? startingUp
                                                : uiTr("firmware.file.exitUpgradeMode"));
  exitButton_->caption()->setBusy(c.isExitingBootloader());
  exitButton_->setEnabled(connected && !busy && mode == DeviceRunMode::bootloader);
  startButton_->setLabel(uiTr("firmware.file.startUpgrade"));
  // The start is under way while the compatibility document is fetched.
  startButton_->caption()->setBusy(c.isStartingUpgrade());
  // Starting also needs the controller's own readiness, for example a usable package.
  startButton_->setEnabled(inBootloader && !busy && c.canStartUpgrade());
  fileName_->setVisible(c.selectedFileName().has_value());
  // With no file selected, the label is hidden and its text cleared.
  fileName_->setText(toQString(c.selectedFileName().value_or(std::string())));

  metadataCard_->setVisible(c.parsedPackage().has_value());
  if (c.parsedPackage()) metadataCard_->setPackage(*c.parsedPackage());
  // The card appears as soon as the status is upgrading, even before the first progress report;
  // until then it shows 0%.
  progressCard_->setVisible(c.progress() || c.status() == FirmwareUpgradeStatus::upgrading);
  progressCard_->setProgress(c.progress());
  failureCard_->setVisible(c.status() == FirmwareUpgradeStatus::failure);
  failureCard_->setTitle(uiTr("firmware.failure.title"));
  // The failure text is recomputed even while its card is hidden.
  failureText_->setText(errorText(c, uiTr("firmware.failure.unknown")));

  // The completion dialog comes once the drawing is done, and only one at a time.
  if (c.status() == FirmwareUpgradeStatus::success && !completeDialog_ &&
      !completionCheckPending_) {
    // The flag is set before posting, so further refreshes before the posted task runs do not
    // queue a second dialog.
    completionCheckPending_ = true;
    // The QPointer becomes null if the page is destroyed before the posted task runs.
    QPointer<FirmwareUpgradePage> page = this;
    scheduler_.post([page] {
      if (!page) return;
      page->completionCheckPending_ = false;
      // showUpgradeCompleteDialog checks the status and the open dialog again, since either may
      // have changed since the post.
      page->showUpgradeCompleteDialog();
    });
  }
}

AppDialog* FirmwareUpgradePage::dialog(const QString& objectName) const {
  return findChild<AppDialog*>(objectName);
}

AppDialog* FirmwareUpgradePage::makeConfirmDialog(const char* objectName, const QString& title,
                                                  const QString& content, const QString& confirm) {
  // Each dialog is a child of the page, which also lets dialog() find it by object name.
  auto* dialog = new AppDialog(title, content, this);
  dialog->setObjectName(QString::fromLatin1(objectName));
  dialog->addAction(uiTr("firmware.dialog.cancel"), ButtonKind::text, false);
  dialog->addAction(confirm, ButtonKind::filled, true);
  return dialog;
}

Task<void> FirmwareUpgradePage::runEnterFlow(std::shared_ptr<FirmwareUpgradeController> controller,
                                             std::shared_ptr<UpgradeCalibrationGuard> guard) {
  // If the controller is already busy, the flow returns without reading the calibration.
  if (controller->isBusy()) co_return;
  // The bootloader cannot answer a calibration read: it is read now or not at all.
  co_await guard->keepBeforeUpgrade();
  // Entering runs only after keeping has finished. If keeping throws, entering is skipped.
  co_await controller->enterBootloaderMode();
}

Task<void> FirmwareUpgradePage::startAndCheck(FirmwareUpgradeController& controller,
                                              UpgradeCalibrationGuard& guard, bool force) {
  // A board found in its bootloader: the values kept for it earlier stand in for a read.
  if (!guard.isKeptForCurrentBoard()) co_await guard.keepBeforeUpgrade();
  // The force flag goes straight to the controller; the guard does not depend on it.
  co_await controller.startUpgrade(force);
  // The calibration is checked only when the upgrade ends in success.
  if (controller.status() == FirmwareUpgradeStatus::success) co_await guard.checkAfterUpgrade();
}

Task<void> FirmwareUpgradePage::runStartFlow(QPointer<FirmwareUpgradePage> page,
                                             std::shared_ptr<FirmwareUpgradeController> controller,
                                             std::shared_ptr<UpgradeCalibrationGuard> guard,
                                             Scheduler* scheduler) {
  // The page may already be gone when the spawned flow starts.
  if (!page) co_return;
  const bool start = co_await dialogAnswer(
      page->makeConfirmDialog("firmware-start-dialog", uiTr("firmware.startDialog.title"),
                              uiTr("firmware.startDialog.content"),
                              uiTr("firmware.startDialog.confirm")),
      scheduler);
  // Each dialog is awaited, and the page may be destroyed meanwhile, so it is checked again after
  // every answer.
  if (!start || !page) co_return;
  co_await startAndCheck(*controller, *guard, /*force=*/false);
  // A compatibility block is the only way into the forcing dialogs.
  if (!page || !controller->compatibilityBlock()) co_return;

  // A refused check: the failure card already shows why; forcing takes two confirmations.
  const bool force = co_await dialogAnswer(
      page->makeConfirmDialog(
          "firmware-compatibility-dialog", uiTr("firmware.compatibilityDialog.title"),
          errorText(*controller, QString()), uiTr("firmware.compatibilityDialog.force")),
      scheduler);
  if (!force || !page) co_return;
  const bool accepted = co_await dialogAnswer(
      page->makeConfirmDialog("firmware-force-risk-dialog", uiTr("firmware.forceRiskDialog.title"),
                              uiTr("firmware.forceRiskDialog.content"),
                              uiTr("firmware.forceRiskDialog.confirm")),
      scheduler);
  if (!accepted || !page) co_return;
  // On this second run the calibration is usually already kept for the board, so startAndCheck
  // skips the read.
  co_await startAndCheck(*controller, *guard, /*force=*/true);
}

void FirmwareUpgradePage::showUpgradeCompleteDialog() {
  // This stops a second dialog while one is open or after success has been cleared.
  if (controller_->status() != FirmwareUpgradeStatus::success || completeDialog_) return;
  auto* dialog = new AppDialog(uiTr("firmware.completeDialog.title"),
                               isConnected() ? uiTr("connection.connected") : QString(), this);
  dialog->setObjectName(QStringLiteral("firmware-complete-dialog"));
  dialog->textLabel()->setVisible(isConnected());
  dialog->addAction(uiTr("firmware.completeDialog.ok"), ButtonKind::filled, true);
  completeDialog_ = dialog;
  // The connection holds only a weak pointer, so the open dialog does not keep the controller
  // alive.
  std::weak_ptr<FirmwareUpgradeController> weak = controller_;
  connect(dialog, &AppDialog::answered, this, [weak] {
    // Answering the dialog clears the success in the controller, if the controller still exists.
    if (const auto controller = weak.lock()) controller->clearSuccess();
  });
  dialog->open();
}

void FirmwareUpgradePage::changeEvent(QEvent* event) {
  // Every text on the page comes from uiTr inside refresh, so re-running refresh applies the new
  // language.
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
