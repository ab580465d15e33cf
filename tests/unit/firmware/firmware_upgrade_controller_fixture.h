#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/firmware/firmware_package.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "shared/async/completer.h"
#include "shared/async/timeouts.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"

namespace vantrel::testing {

inline DeviceInfo normalBoard(std::uint8_t softwareVersion) {
  return DeviceInfo(0x12, softwareVersion, DeviceBoardType::straight, 100, DeviceRunMode::normal);
}
inline DeviceInfo bootloaderBoard() {
  return DeviceInfo(0x12, 0x10, DeviceBoardType::straight, 1, DeviceRunMode::bootloader);
}

inline Bytes packageFile(std::uint8_t softwareVersion, std::size_t imageSize = 100) {
  const Bytes opening(16, 0x5A);
  Bytes image(imageSize);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<std::uint8_t>(i);
  return buildFirmwarePackageFile(softwareVersion, opening, image);
}

// The file dialog: each picking waits until the test answers it.
class FakeFilePicker final : public FirmwareFilePicker {
 public:
  explicit FakeFilePicker(Scheduler& scheduler) : scheduler_(scheduler) {}
  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override {
    ++openCount;
    pending_.emplace(scheduler_);
    Completer<std::optional<FirmwareFileSelection>> answer = *pending_;
    co_return co_await answer.future();
  }
  void pick(std::optional<FirmwareFileSelection> selection) {
    std::exchange(pending_, std::nullopt)->complete(std::move(selection));
  }
  void fail(std::exception_ptr error) {
    std::exchange(pending_, std::nullopt)->completeError(std::move(error));
  }
  int openCount = 0;

 private:
  Scheduler& scheduler_;
  std::optional<Completer<std::optional<FirmwareFileSelection>>> pending_;
};

// The bootloader protocol: reports the scripted progress 1 ms apart, then ends as scripted, or
// waits for release() when held.
class FakeRunner final : public FirmwareUpgradeServiceRunner {
 public:
  explicit FakeRunner(Scheduler& scheduler) : scheduler_(scheduler), held_(scheduler) {}
  Task<void> upgrade(Bytes payload, ProgressCallback onProgress) override {
    payloads.push_back(std::move(payload));
    for (const IapUpgradeProgress& progress : reports) {
      co_await delay(scheduler_, 1ms);
      onProgress(progress);
    }
    if (hold) co_await held_.future();
    if (error) std::rethrow_exception(error);
    if (afterSuccess) afterSuccess();
  }
  Task<void> exitUpgradeMode() override {
    ++exitCount;
    co_await delay(scheduler_, exitTime);
    if (error) std::rethrow_exception(error);
    if (afterSuccess) afterSuccess();
  }
  void release() { held_.complete(); }

  std::vector<IapUpgradeProgress> reports;
  std::exception_ptr error;
  // What the board does once it accepted the last frame (restart into its application).
  std::function<void()> afterSuccess;
  bool hold = false;
  // How long the bootloader takes to accept the exit frame.
  Duration exitTime = 1ms;
  std::vector<Bytes> payloads;
  int exitCount = 0;

 private:
  Scheduler& scheduler_;
  Completer<void> held_;
};

// The controller over scripted stand-ins for the link, the session, the compatibility document
// and the bootloader, on virtual time. The fake session holds `sessionInfo`; a refresh takes
// `refreshTime` and then copies what the board reports (`boardReports`), or fails with a
// time-out while the board is silent.
class FirmwareUpgradeControllerFixture : public ::testing::Test {
 public:
  struct Notification {
    TimePoint at;
    FirmwareUpgradeStatus status;
    std::optional<IapUpgradeProgress> progress;
  };
  struct CompatibilityCall {
    int productCode;
    std::optional<DeviceBoardType> boardType;
    int hardwareVersion;
    int softwareVersion;
  };

  FirmwareUpgradeControllerFixture() {
    FirmwareUpgradeController::DeviceAccess access;
    access.isConnected = [this] { return connected; };
    access.enterBootloader = [this] { return fakeEnterBootloader(); };
    access.readRunMode = [this]() -> std::optional<DeviceRunMode> {
      return sessionInfo ? std::optional(sessionInfo->runMode()) : std::nullopt;
    };
    access.readHardwareVersion = [this]() -> std::optional<int> {
      return sessionInfo ? std::optional(sessionInfo->hardwareVersionRaw()) : std::nullopt;
    };
    access.readBoardType = [this]() -> std::optional<DeviceBoardType> {
      return sessionInfo ? std::optional(sessionInfo->boardType()) : std::nullopt;
    };
    access.stopSensorPolling = [this] { pollingStops.push_back(scheduler.now()); };
    access.checkCompatibility = [this](int product, std::optional<DeviceBoardType> type, int hw,
                                       int sw) {
      compatibilityCalls.push_back({product, type, hw, sw});
      return fakeCompatibility();
    };
    access.refreshDeviceInfo = [this] { return fakeRefresh(); };
    access.createUpgradeService = [this] {
      ++runnersCreated;
      return std::shared_ptr<FirmwareUpgradeServiceRunner>(runner);
    };
    access.filePicker = picker;
    controller = std::make_shared<FirmwareUpgradeController>(scheduler, std::move(access));
    watching = controller->subscribe([this] {
      notifications.push_back({scheduler.now(), controller->status(), controller->progress()});
    });
  }

  void TearDown() override {
    controller->dispose();
    scheduler.runUntilIdle();
  }

  // Starts an operation and moves virtual time on until it has ended.
  void run(Task<void> task, Duration limit = 30s) {
    task.start();
    for (Duration waited{}; !task.isReady() && waited < limit; waited += 1ms)
      scheduler.advanceBy(1ms);
    ASSERT_TRUE(task.isReady()) << "the operation never ended";
    task.result();  // operations never raise
  }

  void selectPackage(std::uint8_t softwareVersion, std::size_t imageSize = 100) {
    Task<void> select = controller->selectFirmware();
    select.start();
    picker->pick(FirmwareFileSelection{"app.bin", packageFile(softwareVersion, imageSize)});
    scheduler.runUntilIdle();
    ASSERT_TRUE(select.isReady());
    ASSERT_EQ(controller->status(), FirmwareUpgradeStatus::ready);
  }

  // The board in its bootloader, a package of `softwareVersion` picked, notifications reset.
  void readyToUpgrade(std::uint8_t softwareVersion = 0x22) {
    sessionInfo = bootloaderBoard();
    boardReports = bootloaderBoard();
    selectPackage(softwareVersion);
    notifications.clear();
  }

  // Once the bootloader accepted the last frame, the board restarts and reports `after` (none:
  // it stays silent).
  void boardRestartsInto(std::optional<DeviceInfo> after) {
    runner->afterSuccess = [this, after] { boardReports = after; };
  }

  void expectError(const std::string& text, const std::string& key) const {
    EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::failure);
    EXPECT_EQ(controller->errorMessage(), text);
    EXPECT_EQ(controller->errorUserMessage(), UserMessage(key));
  }

  Task<void> fakeEnterBootloader() {
    ++enterCalls;
    co_await delay(scheduler, enterTime);
    if (enterError) std::rethrow_exception(enterError);
    boardReports = enterLeadsTo;
  }
  Task<bool> fakeCompatibility() {
    co_await delay(scheduler, compatibilityTime);
    if (compatibilityError) std::rethrow_exception(compatibilityError);
    co_return compatibilitySupported;
  }
  Task<std::optional<DeviceInfo>> fakeRefresh() {
    refreshTimes.push_back(scheduler.now());
    co_await delay(scheduler, refreshTime);
    if (!boardReports) throw TimeoutError("设备响应超时");
    sessionInfo = boardReports;
    co_return sessionInfo;
  }

  VirtualScheduler scheduler;
  bool connected = true;
  std::optional<DeviceInfo> sessionInfo = normalBoard(0x21);
  std::optional<DeviceInfo> boardReports = normalBoard(0x21);
  Duration refreshTime = 20ms;
  std::vector<TimePoint> refreshTimes;
  // When the controller stopped the session's sensor polling.
  std::vector<TimePoint> pollingStops;

  Duration enterTime = 50ms;
  std::exception_ptr enterError;
  std::optional<DeviceInfo> enterLeadsTo = bootloaderBoard();
  int enterCalls = 0;

  Duration compatibilityTime = 100ms;
  bool compatibilitySupported = true;
  std::exception_ptr compatibilityError;
  std::vector<CompatibilityCall> compatibilityCalls;

  std::shared_ptr<FakeRunner> runner = std::make_shared<FakeRunner>(scheduler);
  int runnersCreated = 0;
  std::shared_ptr<FakeFilePicker> picker = std::make_shared<FakeFilePicker>(scheduler);

  std::shared_ptr<FirmwareUpgradeController> controller;
  std::vector<Notification> notifications;
  ListenerSubscription watching;
};

}  // namespace vantrel::testing
