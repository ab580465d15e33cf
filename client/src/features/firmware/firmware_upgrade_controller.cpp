/*
 * Drives the firmware page's state through picking a package, switching into and out of the
 * bootloader, checking compatibility, writing the package and verifying the result. Each public
 * entry point hands shared_from_this to a run coroutine, so the controller stays alive across its
 * awaits. Those coroutines return early while isBusy holds. Each operation raises operationId_,
 * and a coroutine that resumes to find a newer id, or disposed_ set, leaves the state alone. Every
 * change is published through safeNotifyListeners, which does nothing after dispose.
 */
#include "features/firmware/firmware_upgrade_controller.h"

#include <algorithm>
#include <utility>

#include "features/device_session/device_session_errors.h"
#include "features/firmware/device_mode_verification.h"
#include "features/firmware/firmware_package_exception.h"
#include "features/firmware/firmware_upgrade_errors.h"
#include "features/firmware/iap_firmware_exception.h"
#include "features/firmware/iap_frame.h"
#include "shared/async/timeouts.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

// Each failure pairs the text shown without a translation with its translation key; fail copies
// both into the error fields.
constexpr FailureText kNormalModeRequired{"仅正常模式可进入升级模式",
                                          "errors.firmware.normalModeRequired"};
constexpr FailureText kEnterUpgradeModeFirst{"请先进入升级模式",
                                             "errors.firmware.enterUpgradeModeFirst"};
constexpr FailureText kSelectPackageFirst{"请先选择固件包", "errors.firmware.selectPackageFirst"};
// A hardware version of 0xFF, or none at all, is reported as an unprogrammed board without
// fetching the document.
constexpr int kUnprogrammedHardware = 0xFF;
// The write itself may report at most 90 percent; only a passed verification moves progress to
// 100.
constexpr int kEndPercent = 90;
constexpr int kCompletePercent = 100;

// What the compatibility answer depends on besides the package: a board that changes while the
// document is fetched has not been checked.
struct CheckedBoard {
  std::optional<int> hardwareVersion;
  std::optional<DeviceBoardType> boardType;

  friend bool operator==(const CheckedBoard&, const CheckedBoard&) = default;
};

// The pending error is rethrown only to inspect its type. Only an IapFirmwareException with code
// rejected counts, and every other error is answered false.
bool isExitRejection(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const IapFirmwareException& iap) {
    return iap.code() == IapFirmwareErrorCode::rejected;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Progress for the case where the runner reported none. The size is rounded up to whole chunks, so
// an image one byte over a full chunk counts one more chunk. Stage startup is shown at 90 percent.
IapUpgradeProgress initialVerificationProgress(std::uint32_t imageSize) {
  const std::int64_t size = imageSize;
  const auto chunks = static_cast<std::int64_t>((size + kIapMaxChunkSize - 1) / kIapMaxChunkSize);
  return IapUpgradeProgress(IapUpgradeStage::startup, kEndPercent, size, size, chunks, chunks);
}

FirmwareUpgradeController::FirmwareUpgradeController(Scheduler& scheduler, DeviceAccess access)
    : scheduler_(scheduler), access_(std::move(access)) {}

FirmwareUpgradeController::~FirmwareUpgradeController() = default;

// ---- Picking a package ------------------------------------------------------------------------

Task<void> FirmwareUpgradeController::selectFirmware() {
  // shared_from_this requires the controller to be owned by a std::shared_ptr, and it throws
  // std::bad_weak_ptr otherwise.
  return runSelectFirmware(shared_from_this());
}

Task<void> FirmwareUpgradeController::runSelectFirmware(Self /*self*/) {
  if (isBusy()) co_return;
  // A mode switch or upgrade started while the dialog is open raises operationId_, so the picked
  // file is dropped below.
  const std::uint64_t operation = ++operationId_;
  std::optional<FirmwareFileSelection> selection;
  std::exception_ptr pickError;
  try {
    selection = co_await access_.filePicker->pickFirmwareFile();
  } catch (...) {
    pickError = std::current_exception();
  }
  // A switch or an upgrade that began while the dialog was open wins over the picked file.
  if (disposed_ || isBusy() || operation != operationId_) co_return;
  if (pickError) {
    // The file could not be read: shown like any other failure instead of escaping the page.
    setErrorFrom(pickError);
    safeNotifyListeners();
    co_return;
  }
  // A cancelled dialog leaves the current package, status and error untouched.
  if (!selection) co_return;

  // The name is shown even when the file fails to parse, and progress from any earlier upgrade is
  // cleared.
  selectedFileName_ = selection->name;
  progress_.reset();
  try {
    parsedPackage_ = parseFirmwarePackage(selection->bytes);
    status_ = FirmwareUpgradeStatus::ready;
    clearError();
  } catch (const FirmwarePackageException&) {
    // A failed parse discards the earlier package too, so the page never offers a package other
    // than the named one.
    parsedPackage_.reset();
    setErrorFrom(std::current_exception());
  }
  safeNotifyListeners();
}

// ---- Switching between normal mode and the bootloader ---------------------------------------

Task<void> FirmwareUpgradeController::enterBootloaderMode() {
  return runModeSwitch(shared_from_this(), ModeSwitch::enter);
}

Task<void> FirmwareUpgradeController::exitBootloaderMode() {
  return runModeSwitch(shared_from_this(), ModeSwitch::exit);
}

Task<void> FirmwareUpgradeController::runModeSwitch(Self /*self*/, ModeSwitch which) {
  const bool enter = which == ModeSwitch::enter;
  if (isBusy()) co_return;
  if (!access_.isConnected()) {
    fail(kSerialNotConnected);
    co_return;
  }
  // An unknown run mode fails both directions.
  const std::optional<DeviceRunMode> runMode = access_.readRunMode();
  if (enter && runMode != DeviceRunMode::normal) {
    fail(kNormalModeRequired);
    co_return;
  }
  if (!enter && runMode != DeviceRunMode::bootloader) {
    fail(kEnterUpgradeModeFirst);
    co_return;
  }

  // One body serves both directions; the reference selects which busy flag this switch raises and
  // later lowers.
  bool& switching = enter ? isEnteringBootloader_ : isExitingBootloader_;
  if (enter) access_.stopSensorPolling();
  // Raising the id discards any file pick or upgrade start still waiting on its await.
  ++operationId_;
  switching = true;
  // The status returns to ready or idle depending on whether a package is held, dropping any
  // earlier success or failure.
  status_ = restingStatus();
  progress_.reset();
  clearError();
  safeNotifyListeners();

  std::exception_ptr error;
  try {
    co_await switchMode(which);
  } catch (...) {
    error = std::current_exception();
  }
  // Errors that arrive after dispose are dropped, but the flag below is still lowered.
  if (error && !disposed_) {
    if (!enter && isExitRejection(error)) {
      // The bootloader refuses to start an application it does not hold intact.
      status_ = FirmwareUpgradeStatus::failure;
      errorMessage_ = "无法退出升级模式，请重新升级固件";
      errorUserMessage_ = UserMessage("errors.firmware.exitRejected");
    } else {
      setErrorFrom(error);
    }
  }
  switching = false;
  safeNotifyListeners();
}

// Both directions share one timeout. Exit goes through an upgrade-service runner rather than a
// plain device request.
Task<void> FirmwareUpgradeController::switchMode(ModeSwitch which) {
  if (which == ModeSwitch::enter) {
    Task<void> request = access_.enterBootloader();
    co_await withTimeout(scheduler_, std::move(request), kModeSwitchTimeout,
                         kDeviceResponseTimeout.fallback);
  } else {
    std::shared_ptr<FirmwareUpgradeServiceRunner> runner = access_.createUpgradeService();
    Task<void> request = runner->exitUpgradeMode();
    co_await withTimeout(scheduler_, std::move(request), kModeSwitchTimeout,
                         kDeviceResponseTimeout.fallback);
  }
  if (disposed_) co_return;
  const DeviceRunMode expected =
      which == ModeSwitch::enter ? DeviceRunMode::bootloader : DeviceRunMode::normal;
  // The switch counts only once the board is seen in the expected mode; the software version is
  // not checked here.
  co_await verifyDeviceMode(expected, std::nullopt);
}

// ---- Upgrading ------------------------------------------------------------------------------

Task<void> FirmwareUpgradeController::startUpgrade(bool force) {
  return runStartUpgrade(shared_from_this(), force);
}

Task<void> FirmwareUpgradeController::runStartUpgrade(Self /*self*/, bool force) {
  if (isBusy()) co_return;
  if (!access_.isConnected()) {
    fail(kSerialNotConnected);
    co_return;
  }
  if (!parsedPackage_) {
    fail(kSelectPackageFirst);
    co_return;
  }
  if (access_.readRunMode() != DeviceRunMode::bootloader) {
    fail(kEnterUpgradeModeFirst);
    co_return;
  }
  // A block from an earlier check must not outlive this attempt.
  compatibilityBlock_.reset();
  const std::uint64_t operation = ++operationId_;
  // The package as checked is the package written.
  ParsedFirmwarePackage package = *parsedPackage_;
  if (!force) {
    // The board is recorded before the document is fetched, so it can be compared with the board
    // present afterwards.
    const CheckedBoard board{access_.readHardwareVersion(), access_.readBoardType()};
    // The start is under way while the document is fetched: nothing else may begin meanwhile.
    isStartingUpgrade_ = true;
    safeNotifyListeners();
    const std::optional<FirmwareCompatibilityBlock> block =
        co_await findCompatibilityBlock(package);
    // The flag is lowered before the dispose check, so it never stays raised on a live controller.
    isStartingUpgrade_ = false;
    if (disposed_) co_return;
    if (block) {
      setCompatibilityBlock(*block);
      co_return;
    }
    // Only the board that was checked, still on the link and in its bootloader, gets the package.
    const bool sameBoard =
        operation == operationId_ && access_.isConnected() &&
        access_.readRunMode() == DeviceRunMode::bootloader &&
        CheckedBoard{access_.readHardwareVersion(), access_.readBoardType()} == board;
    // A board that changed, left, or left the bootloader during the check ends the attempt
    // quietly. The notification only publishes the lowered flag; no error is set.
    if (!sameBoard) {
      safeNotifyListeners();
      co_return;
    }
  }

  // Polling is stopped before the write, and force skips only the compatibility check, not the
  // mode and package checks above.
  access_.stopSensorPolling();
  status_ = FirmwareUpgradeStatus::upgrading;
  clearError();
  progress_.reset();
  safeNotifyListeners();
  try {
    co_await runUpgrade(std::move(package));
  } catch (...) {
    // After dispose a failed upgrade changes nothing.
    if (disposed_) co_return;
    setErrorFrom(std::current_exception());
    safeNotifyListeners();
  }
}

Task<bool> FirmwareUpgradeController::checkPackageCompatibility() {
  return runCheckPackageCompatibility(shared_from_this());
}

// Unlike an upgrade start, this check needs neither a connection nor the bootloader, and it does
// not raise operationId_. It answers true only when nothing blocks the package.
Task<bool> FirmwareUpgradeController::runCheckPackageCompatibility(Self /*self*/) {
  if (isBusy()) co_return false;
  if (!parsedPackage_) {
    fail(kSelectPackageFirst);
    co_return false;
  }
  compatibilityBlock_.reset();
  const ParsedFirmwarePackage package = *parsedPackage_;
  const std::optional<FirmwareCompatibilityBlock> block = co_await findCompatibilityBlock(package);
  if (disposed_) co_return false;
  if (block) setCompatibilityBlock(*block);
  co_return !block;
}

Task<std::optional<FirmwareCompatibilityBlock>> FirmwareUpgradeController::findCompatibilityBlock(
    const ParsedFirmwarePackage& package) {
  // The order matters: an unprogrammed board is reported before any fetch, so it never shows up as
  // unavailable.
  const std::optional<int> hardwareVersion = access_.readHardwareVersion();
  if (!hardwareVersion || *hardwareVersion == kUnprogrammedHardware) {
    co_return FirmwareCompatibilityBlock::unprogrammed;
  }
  const std::optional<DeviceBoardType> boardType = access_.readBoardType();
  const int softwareVersion = package.header().softwareVersion();
  try {
    const bool supported = co_await access_.checkCompatibility(kProductCode, boardType,
                                                               *hardwareVersion, softwareVersion);
    if (!supported) co_return FirmwareCompatibilityBlock::mismatch;
  } catch (...) {
    co_return FirmwareCompatibilityBlock::unavailable;
  }
  co_return std::nullopt;
}

Task<void> FirmwareUpgradeController::runUpgrade(ParsedFirmwarePackage package) {
  std::shared_ptr<FirmwareUpgradeServiceRunner> runner = access_.createUpgradeService();
  // Called synchronously by the runner while this coroutine (and so the controller) waits.
  FirmwareUpgradeServiceRunner::ProgressCallback onProgress =
      [this](const IapUpgradeProgress& reported) { storeProgress(reported); };
  // The payload is copied because the header is still read after the write.
  Bytes payload = package.payload();
  co_await runner->upgrade(std::move(payload), std::move(onProgress));
  if (disposed_) co_return;

  // When the runner reported no progress, one is derived from the image size so the stages below
  // have a base.
  const IapUpgradeProgress written =
      progress_ ? *progress_ : initialVerificationProgress(package.header().imageSize());
  // progress_ is set here on every path, so the withStage call after verification always has a
  // value.
  progress_ = written.withStage(IapUpgradeStage::startup, kEndPercent);
  safeNotifyListeners();

  // Success requires the board back in normal mode and reporting the package's software version.
  co_await verifyDeviceMode(DeviceRunMode::normal, package.header().softwareVersion());
  if (disposed_) co_return;
  progress_ = progress_->withStage(IapUpgradeStage::complete, kCompletePercent);
  status_ = FirmwareUpgradeStatus::success;
  clearError();
  safeNotifyListeners();
}

// The runner's complete stage is shown as end, and its percent is capped. A report of complete at
// 100 becomes end at 90, while a report at 45 stays at 45.
void FirmwareUpgradeController::storeProgress(const IapUpgradeProgress& reported) {
  if (disposed_) return;
  // The write owns the range up to 90; startup and complete are this controller's to report.
  const IapUpgradeStage stage =
      reported.stage() == IapUpgradeStage::complete ? IapUpgradeStage::end : reported.stage();
  progress_ = reported.withStage(stage, std::min(reported.percent(), kEndPercent));
  safeNotifyListeners();
}

// ---- Verification ---------------------------------------------------------------------------

Task<void> FirmwareUpgradeController::verifyDeviceMode(DeviceRunMode expectedMode,
                                                       std::optional<int> expectedVersion) {
  // The dispose check inside the probe lets polling stop once the controller is disposed.
  DeviceModeProbe probe{access_.isConnected, access_.refreshDeviceInfo,
                        [this] { return disposed_; }, access_.verificationTimeout,
                        access_.verificationPollInterval};
  // The namespace qualifier reaches the free function; an unqualified call inside this member
  // would find the member itself.
  co_await vantrel::verifyDeviceMode(scheduler_, std::move(probe), expectedMode, expectedVersion);
}

// ---- State helpers --------------------------------------------------------------------------

void FirmwareUpgradeController::clearSuccess() {
  // Only a success is reset; a failure or ready state stays as it is.
  if (status_ != FirmwareUpgradeStatus::success) return;
  status_ = restingStatus();
  safeNotifyListeners();
}

void FirmwareUpgradeController::dispose() {
  // The flag is set before the notifier is disposed, so any coroutine that resumes later skips its
  // notification.
  disposed_ = true;
  disposeNotifier();
}

void FirmwareUpgradeController::fail(const FailureText& failure) {
  status_ = FirmwareUpgradeStatus::failure;
  errorMessage_ = failure.fallback;
  errorUserMessage_ = UserMessage(failure.key);
  safeNotifyListeners();
}

// Unlike fail and setCompatibilityBlock, this does not notify, so each caller must notify after
// it.
void FirmwareUpgradeController::setErrorFrom(std::exception_ptr error) {
  status_ = FirmwareUpgradeStatus::failure;
  FailureMessage failure = describeFirmwareFailure(error);
  errorMessage_ = std::move(failure.text);
  errorUserMessage_ = std::move(failure.userMessage);
}

void FirmwareUpgradeController::setCompatibilityBlock(FirmwareCompatibilityBlock block) {
  compatibilityBlock_ = block;
  status_ = FirmwareUpgradeStatus::failure;
  errorMessage_ = std::string(fallbackText(block));
  errorUserMessage_ = toUserMessage(block);
  safeNotifyListeners();
}

void FirmwareUpgradeController::clearError() {
  // Clearing the error also drops the compatibility block, so the two never disagree.
  compatibilityBlock_.reset();
  errorMessage_.reset();
  errorUserMessage_.reset();
}

FirmwareUpgradeStatus FirmwareUpgradeController::restingStatus() const {
  return parsedPackage_ ? FirmwareUpgradeStatus::ready : FirmwareUpgradeStatus::idle;
}

void FirmwareUpgradeController::safeNotifyListeners() {
  // Every notification in this controller goes through here, so none reaches listeners after
  // dispose.
  if (!disposed_) notifyListeners();
}

}  // namespace vantrel
