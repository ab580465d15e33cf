// The checks the shell runs when a board connects: the calibration reminder, then the firmware
// update reminder, once per connection.

#include <string>

#include "features/calibration_keeping/kept_calibration_store.h"
#include "features/firmware/firmware_compatibility_service.h"
#include "features/shell/app_shell.h"
#include "features/device_session/device_session_view.h"
#include "shared/async/scheduler.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/dialog_answer.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

bool identifiedInNormalMode(const DeviceSessionView& session) {
  return session.deviceInfo() && session.deviceInfo()->runMode() == DeviceRunMode::normal;
}

}  // namespace

AppDialog* AppShell::reminderDialog() const {
  return reminderDialog_;
}

void AppShell::handleDeviceSessionChanged() {
  const bool connected = config_.session->isConnected();
  if (connected != lastConnected_) {
    lastConnected_ = connected;
    ++connectionGeneration_;
    // A new connection may be checked again; a lost one must not be.
    remindersScheduled_ = !connected;
    // The reminder belongs to the connection that is gone.
    if (!connected && reminderDialogOpen_ && reminderDialog_) reminderDialog_->reject();
  }
  scheduleCalibrationCheck();
  // Of the session, the rail and the page choice depend only on the bootloader lock.
  if (isBootloaderMode() != railBootloaderMode_) refresh();
}

void AppShell::scheduleCalibrationCheck() {
  const DeviceSessionView& session = *config_.session;
  if (remindersScheduled_ || !session.isConnected() || !session.deviceInfoReady()) return;
  if (!identifiedInNormalMode(session)) return;
  remindersScheduled_ = true;
  const std::uint64_t generation = connectionGeneration_;
  QPointer<AppShell> shell = this;
  Scheduler* scheduler = config_.scheduler;
  // After the redraw that this change causes.
  scheduler->post([shell, generation, scheduler] {
    if (!shell || shell->connectionGeneration_ != generation) return;
    scheduler->spawn(checkConnectionReminders(shell, generation),
                     "while checking the connected board");
  });
}

bool AppShell::sameNormalConnection(std::uint64_t generation) const {
  return connectionGeneration_ == generation && config_.session->isConnected() &&
         identifiedInNormalMode(*config_.session);
}

Task<void> AppShell::checkConnectionReminders(QPointer<AppShell> shell, std::uint64_t generation) {
  co_await checkCalibrationThresholds(shell, generation);
  co_await checkFirmwareVersion(shell, generation);
}

Task<void> AppShell::checkCalibrationThresholds(QPointer<AppShell> shell,
                                                std::uint64_t generation) {
  if (!shell) co_return;
  const std::shared_ptr<DeviceSessionView> session = shell->config_.session;
  try {
    co_await session->queryCalibrationDataInBackground();
  } catch (...) {
    // The session keeps the calibration error for the calibration page; no reminder here.
    co_return;
  }
  if (!shell || !shell->sameNormalConnection(generation)) co_return;
  const std::optional<CalibrationData>& data = session->calibrationData();
  if (!data || !holdsNoCalibration(*data) || shell->reminderDialogOpen_) co_return;
  const bool openSteps = co_await showReminder(shell, "calibration-reminder", "calibrationReminder",
                                               "close", "openSteps");
  if (openSteps && shell) shell->openCalibration();
}

Task<void> AppShell::checkFirmwareVersion(QPointer<AppShell> shell, std::uint64_t generation) {
  if (!shell || !shell->sameNormalConnection(generation)) co_return;
  const std::optional<int> version = shell->config_.session->deviceInfo()->softwareVersionRaw();
  if (!version) co_return;
  const std::shared_ptr<FirmwareCompatibilityService> service =
      shell->firmwareCompatibilityService_;
  bool newer = false;
  try {
    newer = co_await service->hasNewFirmware(*version);
  } catch (...) {
    // No document, no reminder, and nothing to tell the user.
    co_return;
  }
  if (!newer || !shell || !shell->sameNormalConnection(generation)) co_return;
  if (shell->reminderDialogOpen_) co_return;
  const bool openDownloads = co_await showReminder(
      shell, "firmware-new-reminder", "firmwareUpdateReminder", "later", "openDownloads");
  if (openDownloads && shell) shell->openDownloads();
}

Task<bool> AppShell::showReminder(QPointer<AppShell> shell, const char* objectName,
                                  const char* keyGroup, const char* dismissKey,
                                  const char* actionKey) {
  const std::string group(keyGroup);
  auto* dialog = new AppDialog(uiTr(group + ".title"), uiTr(group + ".message"), shell);
  dialog->setObjectName(QString::fromLatin1(objectName));
  dialog->addAction(uiTr(group + "." + dismissKey), ButtonKind::text, false);
  dialog->addAction(uiTr(group + "." + actionKey), ButtonKind::filled, true);
  shell->reminderDialogOpen_ = true;
  shell->reminderDialog_ = dialog;
  // Ends also when the dialog goes with the shell.
  const bool chosen = co_await dialogAnswer(dialog, shell->config_.scheduler);
  if (!shell) co_return false;
  shell->reminderDialogOpen_ = false;
  co_return chosen;
}

}  // namespace vantrel
