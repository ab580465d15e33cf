#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/device_session/device_run_mode.h"
#include "shared/async/task.h"
#include "shared/change_notifier.h"

class QLabel;

namespace vantrel {

class AppButton;
class AppDialog;
class CalibrationChangeCard;
class DeviceSessionView;
class FirmwareMetadataCard;
class FirmwareProgressCard;
class FirmwareUpgradeController;
class PageHeader;
class Scheduler;
class SectionCard;
class SerialConnectionController;
class StatusPill;
class UpgradeCalibrationGuard;

// The firmware upgrade: into the bootloader, pick a package, start (with the compatibility
// check and, when it refuses, a forced start behind two confirmations), follow the progress and
// leave the bootloader. The board's calibration is kept before the write (when entering the
// bootloader, or at the start for a board found in it) and compared once the upgrade is confirmed.
// It keeps nothing of its own: it draws the shell's upgrade controller and calibration guard, the
// link state and the board's run mode, and redraws when any of them changes.
class FirmwareUpgradePage : public QWidget {
  Q_OBJECT

 public:
  FirmwareUpgradePage(std::shared_ptr<FirmwareUpgradeController> controller,
                      std::shared_ptr<SerialConnectionController> serialController,
                      std::shared_ptr<DeviceSessionView> session,
                      std::shared_ptr<UpgradeCalibrationGuard> calibrationGuard,
                      std::function<void()> openCalibration, Scheduler& scheduler,
                      QWidget* parent = nullptr);
  ~FirmwareUpgradePage() override;

  // The serial link is `connected`.
  bool isConnected() const;
  // The run mode of the session's device information; none without it.
  std::optional<DeviceRunMode> runMode() const;

  void refresh();

  AppButton* selectButton() const { return selectButton_; }
  AppButton* enterButton() const { return enterButton_; }
  AppButton* exitButton() const { return exitButton_; }
  AppButton* startButton() const { return startButton_; }
  CalibrationChangeCard* calibrationCard() const { return calibrationCard_; }
  // The open dialog with this object name, if any.
  AppDialog* dialog(const QString& objectName) const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // A confirmation with "firmware.dialog.cancel" (false) and a filled confirm button (true).
  AppDialog* makeConfirmDialog(const char* objectName, const QString& title, const QString& content,
                               const QString& confirm);
  // Confirm, start, and after a compatibility refusal offer the forced start. Holds the page
  // weakly: every step after a wait first checks that the page is still shown.
  static Task<void> runStartFlow(QPointer<FirmwareUpgradePage> page,
                                 std::shared_ptr<FirmwareUpgradeController> controller,
                                 std::shared_ptr<UpgradeCalibrationGuard> guard,
                                 Scheduler* scheduler);
  // Keeps the calibration, then switches the board into its bootloader.
  static Task<void> runEnterFlow(std::shared_ptr<FirmwareUpgradeController> controller,
                                 std::shared_ptr<UpgradeCalibrationGuard> guard);
  // Starts the upgrade and, once it is confirmed, compares the calibration.
  static Task<void> startAndCheck(FirmwareUpgradeController& controller,
                                  UpgradeCalibrationGuard& guard, bool force);
  void showUpgradeCompleteDialog();

  std::shared_ptr<FirmwareUpgradeController> controller_;
  std::shared_ptr<SerialConnectionController> serialController_;
  std::shared_ptr<DeviceSessionView> session_;
  std::shared_ptr<UpgradeCalibrationGuard> calibrationGuard_;
  Scheduler& scheduler_;
  ListenerSubscription controllerSubscription_;
  ListenerSubscription calibrationSubscription_;
  ListenerSubscription serialSubscription_;
  ListenerSubscription sessionSubscription_;

  PageHeader* header_;
  StatusPill* connectFirstPill_;
  SectionCard* fileCard_;
  AppButton* selectButton_;
  AppButton* enterButton_;
  AppButton* exitButton_;
  AppButton* startButton_;
  QLabel* fileName_;
  CalibrationChangeCard* calibrationCard_;
  FirmwareMetadataCard* metadataCard_;
  FirmwareProgressCard* progressCard_;
  SectionCard* failureCard_;
  QLabel* failureText_;
  QPointer<AppDialog> completeDialog_;
  bool completionCheckPending_ = false;
};

}  // namespace vantrel
