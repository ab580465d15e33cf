#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "features/device_session/device_board_type.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_run_mode.h"
#include "features/firmware/firmware_compatibility_service.h"
#include "features/firmware/firmware_file_picker.h"
#include "features/firmware/firmware_package.h"
#include "features/firmware/firmware_upgrade_service_runner.h"
#include "features/firmware/firmware_upgrade_status.h"
#include "features/firmware/iap_upgrade_progress.h"
#include "i18n/user_message.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"
#include "shared/change_notifier.h"
#include "shared/errors.h"

namespace vantrel {

class DeviceSessionController;
class SerialConnectionController;

// One firmware upgrade from the user's side: the picked package, the switch into the bootloader
// and back, the compatibility check, the IAP write and the confirmation that the board then runs
// the new version. Its operations never raise: failures end in `failure` with the error fields
// set. Must be held by a std::shared_ptr (its coroutines keep it alive).
class FirmwareUpgradeController : public ChangeNotifier,
                                  public std::enable_shared_from_this<FirmwareUpgradeController> {
 public:
  static constexpr Duration kModeSwitchTimeout = std::chrono::seconds(10);
  static constexpr int kProductCode = 1;

  // How the controller reaches the board, the compatibility document and the user's files.
  struct DeviceAccess {
    std::function<bool()> isConnected;
    std::function<Task<void>()> enterBootloader;
    std::function<std::optional<DeviceRunMode>()> readRunMode;
    // The raw hardware-version byte (0xFF while unprogrammed).
    std::function<std::optional<int>()> readHardwareVersion;
    std::function<std::optional<DeviceBoardType>()> readBoardType;
    // Sensor queries would share the line with the bootloader's frames: stopped before a switch
    // into it and before a write.
    std::function<void()> stopSensorPolling;
    std::function<Task<bool>(int productCode, std::optional<DeviceBoardType> boardType,
                             int hardwareVersion, int softwareVersion)>
        checkCompatibility;
    // Queries the board afresh and returns the session's device information afterwards.
    std::function<Task<std::optional<DeviceInfo>>()> refreshDeviceInfo;
    std::function<std::shared_ptr<FirmwareUpgradeServiceRunner>()> createUpgradeService;
    std::shared_ptr<FirmwareFilePicker> filePicker;
    Duration verificationTimeout = std::chrono::seconds(10);
    Duration verificationPollInterval = std::chrono::milliseconds(250);
  };

  // What only the platform can give: the file dialog, the HTTP fetch and where to fetch from,
  // and the wall clock for the document's time query.
  struct Platform {
    std::shared_ptr<FirmwareFilePicker> filePicker;
    FirmwareCompatibilityService::Fetch fetch;
    std::string compatibilityDocumentUrl;
    FirmwareCompatibilityService::WallClock wallClock;
  };

  // The controller over the application's serial link and device session, with its own
  // compatibility service. It does not own the two controllers.
  static std::shared_ptr<FirmwareUpgradeController> forDevice(
      std::shared_ptr<SerialConnectionController> serialController,
      std::shared_ptr<DeviceSessionController> sessionController, Scheduler& scheduler,
      Platform platform);

  FirmwareUpgradeController(Scheduler& scheduler, DeviceAccess access);
  ~FirmwareUpgradeController() override;

  FirmwareUpgradeStatus status() const { return status_; }
  const std::optional<std::string>& selectedFileName() const { return selectedFileName_; }
  const std::optional<ParsedFirmwarePackage>& parsedPackage() const { return parsedPackage_; }
  const std::optional<IapUpgradeProgress>& progress() const { return progress_; }
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  const std::optional<UserMessage>& errorUserMessage() const { return errorUserMessage_; }
  std::optional<FirmwareCompatibilityBlock> compatibilityBlock() const {
    return compatibilityBlock_;
  }
  std::uint64_t operationId() const { return operationId_; }
  bool disposed() const { return disposed_; }
  bool isEnteringBootloader() const { return isEnteringBootloader_; }
  bool isExitingBootloader() const { return isExitingBootloader_; }
  // An upgrade start waits for the compatibility document.
  bool isStartingUpgrade() const { return isStartingUpgrade_; }

  bool isBusy() const {
    return status_ == FirmwareUpgradeStatus::upgrading || isEnteringBootloader_ ||
           isExitingBootloader_ || isStartingUpgrade_;
  }
  bool canSelectFile() const { return !isBusy(); }
  bool canStartUpgrade() const { return !isBusy() && parsedPackage_.has_value(); }

  // Each returns at once while busy, and never raises.
  Task<void> selectFirmware();
  Task<void> enterBootloaderMode();
  Task<void> exitBootloaderMode();
  // Unless forced, checks the board's hardware version and the compatibility document first;
  // the upgrade then starts only on the board that was checked, still in its bootloader.
  Task<void> startUpgrade(bool force = false);
  // The compatibility check alone, on the board as the session now knows it (in either mode):
  // true when the picked package may be written; otherwise the block is shown as a failure.
  // For a caller that checks before it switches the board into the bootloader.
  Task<bool> checkPackageCompatibility();

  // After a success: back to `ready` (or `idle`), keeping the package and the final progress.
  void clearSuccess();
  // Nothing is announced afterwards; running operations finish their awaits and stop.
  void dispose();

 private:
  using Self = std::shared_ptr<FirmwareUpgradeController>;
  enum class ModeSwitch : std::uint8_t { enter, exit };

  Task<void> runSelectFirmware(Self self);
  Task<void> runModeSwitch(Self self, ModeSwitch which);
  Task<void> runStartUpgrade(Self self, bool force);
  Task<bool> runCheckPackageCompatibility(Self self);
  Task<void> switchMode(ModeSwitch which);
  // The board's hardware version and the document: none when the package may be written. Raises
  // nothing; a document that cannot be had is `unavailable`.
  Task<std::optional<FirmwareCompatibilityBlock>> findCompatibilityBlock(
      const ParsedFirmwarePackage& package);
  Task<void> runUpgrade(ParsedFirmwarePackage package);
  Task<void> verifyDeviceMode(DeviceRunMode expectedMode, std::optional<int> expectedVersion);
  void storeProgress(const IapUpgradeProgress& reported);

  // The guard texts of a refused request: sets `failure` and notifies.
  void fail(const FailureText& failure);
  // `failure` with the mapped texts of `error`; the caller notifies.
  void setErrorFrom(std::exception_ptr error);
  void setCompatibilityBlock(FirmwareCompatibilityBlock block);
  void clearError();
  FirmwareUpgradeStatus restingStatus() const;
  void safeNotifyListeners();

  Scheduler& scheduler_;
  DeviceAccess access_;

  FirmwareUpgradeStatus status_ = FirmwareUpgradeStatus::idle;
  std::optional<std::string> selectedFileName_;
  std::optional<ParsedFirmwarePackage> parsedPackage_;
  std::optional<IapUpgradeProgress> progress_;
  std::optional<std::string> errorMessage_;
  std::optional<UserMessage> errorUserMessage_;
  std::optional<FirmwareCompatibilityBlock> compatibilityBlock_;
  std::uint64_t operationId_ = 0;
  bool disposed_ = false;
  bool isEnteringBootloader_ = false;
  bool isExitingBootloader_ = false;
  bool isStartingUpgrade_ = false;
};

// The progress a verification starts from when the write reported none: startup at 90 for an
// image of `imageSize` bytes.
IapUpgradeProgress initialVerificationProgress(std::uint32_t imageSize);

}  // namespace vantrel
