#include "features/firmware/firmware_upgrade_controller.h"

#include <algorithm>
#include <utility>

#include "features/firmware/firmware_package_exception.h"
#include "features/firmware/firmware_upgrade_errors.h"
#include "features/firmware/firmware_upgrade_verification_exception.h"
#include "features/firmware/iap_firmware_exception.h"
#include "features/firmware/iap_frame.h"
#include "shared/async/timeouts.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

const char* const kNotConnected = "串口未连接";
const char* const kNotConnectedKey = "errors.serial.disconnected";
const char* const kResponseTimeout = "设备响应超时";
constexpr int kUnprogrammedHardware = 0xFF;
constexpr int kEndPercent = 90;
constexpr int kCompletePercent = 100;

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
  return runSelectFirmware(shared_from_this());
}

Task<void> FirmwareUpgradeController::runSelectFirmware(Self /*self*/) {
  if (isBusy()) co_return;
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
  if (!selection) co_return;

  selectedFileName_ = selection->name;
  progress_.reset();
  try {
    parsedPackage_ = parseFirmwarePackage(selection->bytes);
    status_ = FirmwareUpgradeStatus::ready;
    clearError();
  } catch (const FirmwarePackageException&) {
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
    fail(kNotConnected, kNotConnectedKey);
    co_return;
  }
  const std::optional<DeviceRunMode> runMode = access_.readRunMode();
  if (enter && runMode != DeviceRunMode::normal) {
    fail("仅正常模式可进入升级模式", "errors.firmware.normalModeRequired");
    co_return;
  }
  if (!enter && runMode != DeviceRunMode::bootloader) {
    fail("请先进入升级模式", "errors.firmware.enterUpgradeModeFirst");
    co_return;
  }

  bool& switching = enter ? isEnteringBootloader_ : isExitingBootloader_;
  ++operationId_;
  switching = true;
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

Task<void> FirmwareUpgradeController::switchMode(ModeSwitch which) {
  if (which == ModeSwitch::enter) {
    Task<void> request = access_.enterBootloader();
    co_await withTimeout(scheduler_, std::move(request), kModeSwitchTimeout, kResponseTimeout);
  } else {
    std::shared_ptr<FirmwareUpgradeServiceRunner> runner = access_.createUpgradeService();
    Task<void> request = runner->exitUpgradeMode();
    co_await withTimeout(scheduler_, std::move(request), kModeSwitchTimeout, kResponseTimeout);
  }
  if (disposed_) co_return;
  const DeviceRunMode expected =
      which == ModeSwitch::enter ? DeviceRunMode::bootloader : DeviceRunMode::normal;
  co_await verifyDeviceMode(expected, std::nullopt);
}

// ---- Upgrading ------------------------------------------------------------------------------

Task<void> FirmwareUpgradeController::startUpgrade(bool force) {
  return runStartUpgrade(shared_from_this(), force);
}

Task<void> FirmwareUpgradeController::runStartUpgrade(Self /*self*/, bool force) {
  if (isBusy()) co_return;
  if (!access_.isConnected()) {
    fail(kNotConnected, kNotConnectedKey);
    co_return;
  }
  if (!parsedPackage_) {
    fail("请先选择固件包", "errors.firmware.selectPackageFirst");
    co_return;
  }
  if (access_.readRunMode() != DeviceRunMode::bootloader) {
    fail("请先进入升级模式", "errors.firmware.enterUpgradeModeFirst");
    co_return;
  }
  compatibilityBlock_.reset();
  // The package as checked is the package written, even if another is picked meanwhile.
  ParsedFirmwarePackage package = *parsedPackage_;
  if (!force) {
    const bool passes = co_await passesCompatibilityCheck(package);
    // The check does not make the controller busy, so a second start (or a mode switch) may
    // have begun while it ran: never let two operations write to the bootloader at once.
    if (!passes || isBusy()) co_return;
  }

  ++operationId_;
  status_ = FirmwareUpgradeStatus::upgrading;
  clearError();
  progress_.reset();
  safeNotifyListeners();
  try {
    co_await runUpgrade(std::move(package));
  } catch (...) {
    if (disposed_) co_return;
    setErrorFrom(std::current_exception());
    safeNotifyListeners();
  }
}

Task<bool> FirmwareUpgradeController::passesCompatibilityCheck(ParsedFirmwarePackage package) {
  const std::optional<int> hardwareVersion = access_.readHardwareVersion();
  if (!hardwareVersion || *hardwareVersion == kUnprogrammedHardware) {
    setCompatibilityBlock(FirmwareCompatibilityBlock::unprogrammed);
    co_return false;
  }
  const std::optional<DeviceBoardType> boardType = access_.readBoardType();
  const int softwareVersion = package.header().softwareVersion();
  bool supported = false;
  bool unavailable = false;
  try {
    supported = co_await access_.checkCompatibility(kProductCode, boardType, *hardwareVersion,
                                                    softwareVersion);
  } catch (...) {
    unavailable = true;
  }
  if (disposed_) co_return false;
  if (unavailable) {
    setCompatibilityBlock(FirmwareCompatibilityBlock::unavailable);
    co_return false;
  }
  if (!supported) {
    setCompatibilityBlock(FirmwareCompatibilityBlock::mismatch);
    co_return false;
  }
  co_return true;
}

Task<void> FirmwareUpgradeController::runUpgrade(ParsedFirmwarePackage package) {
  std::shared_ptr<FirmwareUpgradeServiceRunner> runner = access_.createUpgradeService();
  // Called synchronously by the runner while this coroutine (and so the controller) waits.
  FirmwareUpgradeServiceRunner::ProgressCallback onProgress =
      [this](const IapUpgradeProgress& reported) { storeProgress(reported); };
  Bytes payload = package.payload();
  co_await runner->upgrade(std::move(payload), std::move(onProgress));
  if (disposed_) co_return;

  const IapUpgradeProgress written =
      progress_ ? *progress_ : initialVerificationProgress(package.header().imageSize());
  progress_ = written.withStage(IapUpgradeStage::startup, kEndPercent);
  safeNotifyListeners();

  co_await verifyDeviceMode(DeviceRunMode::normal, package.header().softwareVersion());
  if (disposed_) co_return;
  progress_ = progress_->withStage(IapUpgradeStage::complete, kCompletePercent);
  status_ = FirmwareUpgradeStatus::success;
  clearError();
  safeNotifyListeners();
}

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
  using Failure = FirmwareVerificationFailure;
  const Failure timeoutFailure = expectedMode == DeviceRunMode::bootloader
                                     ? Failure::bootloaderTimeout
                                 : expectedVersion ? Failure::timeout
                                                   : Failure::normalModeTimeout;
  const Duration limit = access_.verificationTimeout;
  const TimePoint start = scheduler_.now();
  const auto timeLeft = [&] { return limit - (scheduler_.now() - start); };

  while (timeLeft() > Duration::zero()) {
    if (disposed_) co_return;
    if (!access_.isConnected()) throw FirmwareUpgradeVerificationException(Failure::disconnected);
    std::optional<DeviceInfo> info;
    try {
      Task<std::optional<DeviceInfo>> refresh = access_.refreshDeviceInfo();
      info = co_await withTimeout(scheduler_, std::move(refresh), timeLeft(), kResponseTimeout);
    } catch (...) {
      // A query that failed or ran out of time is simply asked again.
      info.reset();
    }
    if (info && info->runMode() == expectedMode) {
      if (!access_.isConnected()) {
        throw FirmwareUpgradeVerificationException(Failure::disconnected);
      }
      if (expectedVersion && info->softwareVersionRaw() != expectedVersion) {
        throw FirmwareUpgradeVerificationException(Failure::versionMismatch,
                                                   info->softwareVersionRaw());
      }
      co_return;
    }
    const Duration left = timeLeft();
    if (left <= Duration::zero()) break;
    co_await delay(scheduler_, std::min(access_.verificationPollInterval, left));
  }
  throw FirmwareUpgradeVerificationException(timeoutFailure);
}

// ---- State helpers --------------------------------------------------------------------------

void FirmwareUpgradeController::clearSuccess() {
  if (status_ != FirmwareUpgradeStatus::success) return;
  status_ = restingStatus();
  safeNotifyListeners();
}

void FirmwareUpgradeController::dispose() {
  disposed_ = true;
  disposeNotifier();
}

void FirmwareUpgradeController::fail(const std::string& text, const std::string& key) {
  status_ = FirmwareUpgradeStatus::failure;
  errorMessage_ = text;
  errorUserMessage_ = UserMessage(key);
  safeNotifyListeners();
}

void FirmwareUpgradeController::setErrorFrom(std::exception_ptr error) {
  status_ = FirmwareUpgradeStatus::failure;
  errorMessage_ = mapFirmwareError(error);
  errorUserMessage_ = mapFirmwareErrorUserMessage(error);
}

void FirmwareUpgradeController::setCompatibilityBlock(FirmwareCompatibilityBlock block) {
  compatibilityBlock_ = block;
  status_ = FirmwareUpgradeStatus::failure;
  errorMessage_ = std::string(fallbackText(block));
  errorUserMessage_ = toUserMessage(block);
  safeNotifyListeners();
}

void FirmwareUpgradeController::clearError() {
  compatibilityBlock_.reset();
  errorMessage_.reset();
  errorUserMessage_.reset();
}

FirmwareUpgradeStatus FirmwareUpgradeController::restingStatus() const {
  return parsedPackage_ ? FirmwareUpgradeStatus::ready : FirmwareUpgradeStatus::idle;
}

void FirmwareUpgradeController::safeNotifyListeners() {
  if (!disposed_) notifyListeners();
}

}  // namespace vantrel
