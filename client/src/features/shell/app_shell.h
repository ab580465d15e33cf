#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/firmware/firmware_upgrade_controller.h"
#include "features/serial_connection/serial_port_descriptor.h"
#include "features/shell/shell_destinations.h"
#include "i18n/app_locale.h"
#include "shared/async/task.h"
#include "shared/change_notifier.h"

class QVBoxLayout;

namespace vantrel {

class AppDialog;
class DeviceSessionController;
class DeviceSessionView;
class FirmwareCompatibilityService;
class KeptCalibrationStore;
class NavigationRail;
class Scheduler;
class SensorRecordingController;
class SupportReportController;
class SerialConnectionController;
class TopBar;
class UpgradeCalibrationGuard;

// What the application root gives the shell.
struct AppShellConfig {
  std::shared_ptr<SerialConnectionController> serialController;
  std::shared_ptr<DeviceSessionView> session;
  std::shared_ptr<DeviceSessionController> sessionController;
  Scheduler* scheduler = nullptr;
  AppLocale currentLocale = AppLocale::zhCN();
  std::vector<AppLocale> locales;
  std::function<void(const AppLocale&)> onLocaleChanged;
  // What the firmware upgrade and the connection-time reminders use of the machine (file dialog,
  // HTTP, document address, wall clock); the platform's own when not given.
  std::optional<FirmwareUpgradeController::Platform> firmwarePlatform = std::nullopt;
  // The port of the current or last connection, for the support report; none when not given.
  std::function<std::optional<SerialPortDescriptor>()> currentPort = {};
  // Where board calibrations are kept across upgrades; none keeps nothing between sessions.
  std::shared_ptr<KeptCalibrationStore> keptCalibration = {};
};

// The home screen: the navigation rail at the left, the top bar, and below it the page of the
// selected destination, which is the only page that exists. While the board runs its bootloader
// the rail is locked to the overview (showing the firmware upgrade page) and the download page.
// Pages redraw their texts when they receive QEvent::LanguageChange.
//
// The shell owns the firmware upgrade controller (disposed with the shell) and the compatibility
// service of the reminders: once per connection, when the board has identified itself in normal
// mode, it reminds the user of a board that was never calibrated and then of newer firmware.
class AppShell : public QWidget {
  Q_OBJECT

 public:
  explicit AppShell(AppShellConfig config, QWidget* parent = nullptr);
  ~AppShell() override;

  // A new locale from the root; the texts follow through QEvent::LanguageChange.
  void setCurrentLocale(const AppLocale& locale);

  int selectedDestination() const { return selection_.selectedDestination; }
  bool showFirmwareUpgrade() const { return selection_.showFirmwareUpgrade; }
  bool qcUnlocked() const { return qcUnlocked_; }
  bool isBootloaderMode() const;
  const std::shared_ptr<FirmwareUpgradeController>& firmwareUpgradeController() const {
    return firmwareUpgradeController_;
  }
  const std::shared_ptr<SensorRecordingController>& recordingController() const {
    return recordingController_;
  }
  const std::shared_ptr<SupportReportController>& supportReportController() const {
    return supportReportController_;
  }
  const std::shared_ptr<UpgradeCalibrationGuard>& calibrationGuard() const {
    return calibrationGuard_;
  }
  // Counts the link's changes between connected and not; pending reminder work of an older
  // value is dropped.
  std::uint64_t connectionGeneration() const { return connectionGeneration_; }
  bool remindersScheduled() const { return remindersScheduled_; }
  bool reminderDialogOpen() const { return reminderDialogOpen_; }
  // The open reminder dialog, if any.
  AppDialog* reminderDialog() const;
  // Selecting the entry at this rail position, as a click on it does.
  void selectRailPosition(int position);
  // A tap on the about page's logo; the tenth unlocks the QC information entry for good.
  void handleQcLogoTap();

  NavigationRail* rail() const { return rail_; }
  TopBar* topBar() const { return topBar_; }
  QWidget* currentPage() const { return page_; }

  // Redraws: applies the bootloader lock, updates the rail and replaces the page when the
  // destination changed.
  void refresh();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::shared_ptr<FirmwareUpgradeController> createFirmwareUpgradeController();
  void openFirmwareUpgrade();
  void openCalibration();
  void openDownloads();
  void showPage();

  // Connection-time checks (app_shell_reminders.cpp). The coroutines hold the shell weakly and
  // test it, and the generation they started with, after every wait.
  void handleDeviceSessionChanged();
  void scheduleCalibrationCheck();
  // The shell is still shown, the connection is the one of `generation`, and the board is
  // connected and identified in normal mode.
  bool sameNormalConnection(std::uint64_t generation) const;
  static Task<void> checkConnectionReminders(QPointer<AppShell> shell, std::uint64_t generation);
  static Task<void> checkCalibrationThresholds(QPointer<AppShell> shell, std::uint64_t generation);
  static Task<void> checkFirmwareVersion(QPointer<AppShell> shell, std::uint64_t generation);
  // Shows a reminder and yields whether the user chose its action.
  static Task<bool> showReminder(QPointer<AppShell> shell, const char* objectName,
                                 const char* keyGroup, const char* dismissKey,
                                 const char* actionKey);

  AppShellConfig config_;
  ShellSelection selection_;
  bool qcUnlocked_ = false;
  int qcLogoTapCount_ = 0;
  FirmwareUpgradeController::Platform firmwarePlatform_;
  std::shared_ptr<FirmwareUpgradeController> firmwareUpgradeController_;
  std::shared_ptr<SensorRecordingController> recordingController_;
  std::shared_ptr<SupportReportController> supportReportController_;
  std::shared_ptr<UpgradeCalibrationGuard> calibrationGuard_;
  std::shared_ptr<FirmwareCompatibilityService> firmwareCompatibilityService_;
  bool lastConnected_ = false;
  // The bootloader lock the rail was last drawn with.
  bool railBootloaderMode_ = false;
  bool remindersScheduled_ = false;
  bool reminderDialogOpen_ = false;
  std::uint64_t connectionGeneration_ = 0;
  QPointer<AppDialog> reminderDialog_;
  ListenerSubscription sessionSubscription_;

  NavigationRail* rail_;
  TopBar* topBar_;
  QWidget* pageArea_;
  QVBoxLayout* pageLayout_;
  QPointer<QWidget> page_;
  // What the current page was made for, so a redraw keeps it unless that changed.
  ShellSelection pageSelection_{-1, false};
};

}  // namespace vantrel
