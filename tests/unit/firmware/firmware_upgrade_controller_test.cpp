/*
 * Tests the upgrade start: its guards, the compatibility check, the IAP write through the
 * fixture's fake runner, progress notifications, and polling the restarted board until it reports
 * the package's version. On the fixture's virtual clock the check takes 100 ms and a device query
 * 20 ms, failed queries are followed by 250 ms pauses, and verification stops at 10 s. Tests
 * change fixture fields such as the session info, the board's answers, connectivity or the
 * runner's script, run the start task and check notifications, error keys and recorded calls.
 * Disposing or changing the board during the check or write must end the start without further
 * reports or verification.
 */
#include "features/firmware/firmware_upgrade_controller.h"

#include <gtest/gtest.h>

#include "features/firmware/iap_firmware_exception.h"
#include "firmware_upgrade_controller_fixture.h"

namespace vantrel::testing {
namespace {

using Stage = IapUpgradeStage;
using Status = FirmwareUpgradeStatus;

class FirmwareUpgradeTest : public FirmwareUpgradeControllerFixture {};

// The progress of a 100-byte image as the IAP write reports it.
const std::vector<IapUpgradeProgress> kWriteReports{
    {Stage::erase, 0, 0, 100, 0, 2},     {Stage::write, 29, 64, 100, 1, 2},
    {Stage::write, 45, 100, 100, 2, 2},  {Stage::verify, 74, 64, 100, 1, 2},
    {Stage::verify, 90, 100, 100, 2, 2}, {Stage::end, 90, 100, 100, 2, 2},
};

TEST_F(FirmwareUpgradeTest, SuccessfulUpgradeShowsEveryStageThenCompletes) {
  readyToUpgrade(0x22);
  runner->reports = kWriteReports;
  boardRestartsInto(normalBoard(0x22));
  run(controller->startUpgrade());

  // Status and progress of every notification, compared below as one sequence.
  std::vector<std::pair<Status, std::optional<IapUpgradeProgress>>> seen;
  for (const auto& n : notifications)
    seen.emplace_back(n.status, n.progress);
  const IapUpgradeProgress last = kWriteReports.back();
  std::vector<std::pair<Status, std::optional<IapUpgradeProgress>>> expected{
      {Status::ready, std::nullopt}, {Status::upgrading, std::nullopt}};
  for (const auto& report : kWriteReports)
    expected.emplace_back(Status::upgrading, report);
  // withStage keeps the counts of the last report and replaces only the stage and value.
  expected.emplace_back(Status::upgrading, last.withStage(Stage::startup, 90));
  expected.emplace_back(Status::success, last.withStage(Stage::complete, 100));
  EXPECT_EQ(seen, expected);

  // The start showed at once; the compatibility check ran first (100 ms), the write took 6 ms
  // and one device query (20 ms) confirmed the new version.
  EXPECT_EQ(notifications[0].at, Duration(0ms));
  EXPECT_EQ(notifications[1].at, Duration(100ms));
  // 126 ms is the 100 ms check, then 6 ms of write, then one 20 ms query.
  EXPECT_EQ(notifications.back().at, Duration(126ms));
  ASSERT_EQ(compatibilityCalls.size(), 1U);
  // The check carries the product code, board type and hardware version from the session plus the
  // package's software version.
  EXPECT_EQ(compatibilityCalls[0].productCode, 1);
  EXPECT_EQ(compatibilityCalls[0].boardType, DeviceBoardType::straight);
  EXPECT_EQ(compatibilityCalls[0].hardwareVersion, 0x12);
  EXPECT_EQ(compatibilityCalls[0].softwareVersion, 0x22);
  ASSERT_EQ(runner->payloads.size(), 1U);
  EXPECT_EQ(runner->payloads[0], controller->parsedPackage()->payload());
  EXPECT_FALSE(controller->errorMessage().has_value());

  // Clearing a success returns to ready but keeps the package and the final progress.
  controller->clearSuccess();
  EXPECT_EQ(controller->status(), Status::ready);
  EXPECT_TRUE(controller->parsedPackage().has_value());
  EXPECT_EQ(controller->progress(), last.withStage(Stage::complete, 100));
  EXPECT_EQ(scheduler.activeTimerCount(), 0U);
}

// With no reports the controller fills the counts from the image size.
TEST_F(FirmwareUpgradeTest, WriteWithoutReportsVerifiesFromTheImageSize) {
  readyToUpgrade(0x22);
  runner->reports = {};
  boardRestartsInto(normalBoard(0x22));
  run(controller->startUpgrade());
  ASSERT_GE(notifications.size(), 2U);
  // 100 bytes are two 64-byte packets.
  EXPECT_EQ(notifications[notifications.size() - 2].progress,
            IapUpgradeProgress(Stage::startup, 90, 100, 100, 2, 2));
  EXPECT_EQ(controller->progress(), IapUpgradeProgress(Stage::complete, 100, 100, 100, 2, 2));
}

TEST_F(FirmwareUpgradeTest, ReportedCompleteIsKeptAsEndAndCappedAt90) {
  readyToUpgrade(0x22);
  // A reported complete is shown as end and held at 90 until verification finishes.
  runner->reports = {{Stage::complete, 100, 100, 100, 2, 2}};
  // hold keeps the runner from finishing, so the progress can be read at 200 ms; release then lets
  // the board answer and the start end.
  runner->hold = true;
  Task<void> start = controller->startUpgrade();
  start.start();
  scheduler.advanceBy(200ms);
  EXPECT_EQ(controller->progress(), IapUpgradeProgress(Stage::end, 90, 100, 100, 2, 2));
  runner->release();
  boardReports = normalBoard(0x22);
  run(std::move(start));
}

TEST_F(FirmwareUpgradeTest, BoardWithAnotherVersionFailsAtOnceWithVersionMismatch) {
  readyToUpgrade(0x22);
  boardRestartsInto(normalBoard(0x21));
  run(controller->startUpgrade());
  // The controller shows the failure alone; the version the board reported stays in the session
  // (the verification's own error carries it, see device_mode_verification_test).
  expectError("升级失败：设备软件版本与固件包不一致",
              "errors.firmware.verification.versionMismatch");
  EXPECT_EQ(sessionInfo->softwareVersionRaw(), 0x21);
  // A board that answers with another version ends verification at once: one query at 100 ms,
  // ending 20 ms later at 120 ms.
  EXPECT_EQ(refreshTimes.size(), 1U) << "not polled again";
  EXPECT_EQ(notifications.back().at, Duration(120ms));
  EXPECT_TRUE(controller->canStartUpgrade()) << "the package stays for another try";
}

TEST_F(FirmwareUpgradeTest, BoardThatNeverAnswersFailsWithTimeoutAfterTenSeconds) {
  readyToUpgrade(0x22);
  boardRestartsInto(std::nullopt);
  // Each query now takes 2400 ms.
  refreshTime = 2400ms;  // the session's three silent attempts
  run(controller->startUpgrade());
  expectError("升级失败：未能确认设备正常运行目标固件", "errors.firmware.verification.timeout");
  // Write done at 100 ms: queries 250 ms after each failure, the last cut off at 10 s.
  EXPECT_EQ(refreshTimes, (std::vector<TimePoint>{100ms, 2750ms, 5400ms, 8050ms}));
  EXPECT_EQ(notifications.back().at, Duration(10100ms));
  EXPECT_EQ(notifications.back().progress->stage(), Stage::startup);
}

TEST_F(FirmwareUpgradeTest, RestartingBoardIsPolledEvery250MsUntilItAnswers) {
  readyToUpgrade(0x22);
  TimerHandle bootDone;
  runner->afterSuccess = [this, &bootDone] {
    boardReports = std::nullopt;  // restarting: no answers for 500 ms
    bootDone = scheduler.startTimer(500ms, [this] { boardReports = normalBoard(0x22); });
  };
  run(controller->startUpgrade());
  EXPECT_EQ(controller->status(), Status::success);
  // Write done at 100 ms; each failed query takes 20 ms and is followed by a 250 ms pause.
  EXPECT_EQ(refreshTimes, (std::vector<TimePoint>{100ms, 370ms, 640ms}));
  EXPECT_EQ(notifications.back().at, Duration(660ms));
}

TEST_F(FirmwareUpgradeTest, LinkLostDuringVerificationFailsWithDisconnected) {
  readyToUpgrade(0x22);
  runner->afterSuccess = [this] {
    boardReports = std::nullopt;
    connected = false;
  };
  run(controller->startUpgrade());
  expectError("升级失败：设备连接已断开", "errors.firmware.verification.disconnected");
  // A lost link fails verification with the disconnected key before any query is made.
  EXPECT_TRUE(refreshTimes.empty());
}

TEST_F(FirmwareUpgradeTest, RejectedWriteFailsAndKeepsThePackage) {
  readyToUpgrade(0x22);
  // A rejected write fails with the IAP rejection key, keeps the package and skips verification.
  runner->error = std::make_exception_ptr(IapFirmwareException(IapFirmwareErrorCode::rejected));
  run(controller->startUpgrade());
  expectError("设备拒绝固件升级请求", "errors.firmware.iap.rejected");
  EXPECT_TRUE(controller->canStartUpgrade());
  EXPECT_TRUE(refreshTimes.empty()) << "no verification after a failed write";
}

TEST_F(FirmwareUpgradeTest, DisposingDuringTheWriteAnnouncesNothingAndVerifiesNothing) {
  readyToUpgrade(0x22);
  runner->reports = kWriteReports;
  runner->hold = true;
  boardRestartsInto(normalBoard(0x22));
  Task<void> start = controller->startUpgrade();
  start.start();
  scheduler.advanceBy(103ms);  // check done at 100 ms, three reports in
  const std::size_t seen = notifications.size();
  // Five notifications: the ready state, the start and the first three reports.
  ASSERT_EQ(seen, 5U);

  controller->dispose();
  // Reports and the end of the write still arrive after dispose, but none are announced and no
  // query follows.
  scheduler.advanceBy(10ms);  // the write reports on
  runner->release();
  scheduler.advanceBy(20s);
  ASSERT_TRUE(start.isReady());
  EXPECT_EQ(notifications.size(), seen);
  EXPECT_TRUE(refreshTimes.empty());
  EXPECT_EQ(controller->status(), Status::upgrading) << "left as the page last saw it";
}

// One guard row: the fixture's connectivity, whether a package is selected, the session's run mode
// (none means no session info), whether the start is forced, and the expected error.
struct GuardCase {
  std::string name;
  bool connected;
  bool package;
  std::optional<DeviceRunMode> runMode;
  bool force;
  std::string text;
  std::string key;
};

class StartGuardTest : public FirmwareUpgradeControllerFixture,
                       public ::testing::WithParamInterface<GuardCase> {};

TEST_P(StartGuardTest, RefusesBeforeAnythingRuns) {
  const GuardCase& c = GetParam();
  if (c.package) selectPackage(0x22);
  connected = c.connected;
  // A normal board here reports version 0x21; a bootloader board comes from bootloaderBoard.
  sessionInfo = !c.runMode                                ? std::nullopt
                : *c.runMode == DeviceRunMode::bootloader ? std::optional(bootloaderBoard())
                                                          : std::optional(normalBoard(0x21));
  const auto operationBefore = controller->operationId();
  notifications.clear();
  run(controller->startUpgrade(c.force));
  expectError(c.text, c.key);
  // A refused start sends only its error notification, does not advance the operation id, fetches
  // nothing, creates no runner and leaves package selection as it was.
  EXPECT_EQ(notifications.size(), 1U);
  EXPECT_EQ(controller->operationId(), operationBefore);
  EXPECT_TRUE(compatibilityCalls.empty());
  EXPECT_EQ(runnersCreated, 0);
  EXPECT_EQ(c.package, controller->parsedPackage().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartGuardTest,
    ::testing::Values(GuardCase{"NotConnected", false, true, DeviceRunMode::bootloader, false,
                                "串口未连接", "errors.serial.disconnected"},
                      // The package is checked before the run mode.
                      GuardCase{"NoPackageInNormalMode", true, false, DeviceRunMode::normal, false,
                                "请先选择固件包", "errors.firmware.selectPackageFirst"},
                      GuardCase{"NormalMode", true, true, DeviceRunMode::normal, false,
                                "请先进入升级模式", "errors.firmware.enterUpgradeModeFirst"},
                      GuardCase{"NoDeviceInformation", true, true, std::nullopt, false,
                                "请先进入升级模式", "errors.firmware.enterUpgradeModeFirst"},
                      GuardCase{"NoDeviceInformationForced", true, true, std::nullopt, true,
                                "请先进入升级模式", "errors.firmware.enterUpgradeModeFirst"}),
    [](const auto& info) { return info.param.name; });

TEST_F(FirmwareUpgradeTest, UnprogrammedHardwareIsBlockedWithoutFetchingButForceRuns) {
  readyToUpgrade(0x22);
  // A hardware version of 0xFF blocks the start as unprogrammed before any fetch; a forced start
  // runs and clears the block, still without a fetch.
  sessionInfo = DeviceInfo(0xFF, 0x10, DeviceBoardType::straight, 1, DeviceRunMode::bootloader);
  run(controller->startUpgrade());
  EXPECT_EQ(controller->compatibilityBlock(), FirmwareCompatibilityBlock::unprogrammed);
  expectError("设备硬件版本未烧录，无法确认固件兼容性",
              "errors.firmware.hardwareVersionUnprogrammed");
  EXPECT_TRUE(compatibilityCalls.empty());
  EXPECT_EQ(runnersCreated, 0);

  boardRestartsInto(normalBoard(0x22));
  run(controller->startUpgrade(/*force=*/true));
  EXPECT_EQ(controller->status(), Status::success);
  EXPECT_FALSE(controller->compatibilityBlock().has_value());
  EXPECT_TRUE(compatibilityCalls.empty());
}

TEST_F(FirmwareUpgradeTest, CompatibilityAnswersDecideTheStart) {
  struct Case {
    bool supported;
    std::exception_ptr error;
    std::optional<FirmwareCompatibilityBlock> block;
    std::string text;
    std::string key;
  };
  // An unsupported answer blocks as mismatch; a fetch error blocks as unavailable even though
  // supported is true.
  const std::vector<Case> cases{
      {false, nullptr, FirmwareCompatibilityBlock::mismatch,
       "固件包与当前设备的板型或硬件版本不兼容", "errors.firmware.compatibilityMismatch"},
      {true, std::make_exception_ptr(FormatError("Unknown board type")),
       FirmwareCompatibilityBlock::unavailable, "无法获取固件兼容性信息",
       "errors.firmware.compatibilityUnavailable"},
  };
  readyToUpgrade(0x22);
  for (const Case& c : cases) {
    compatibilitySupported = c.supported;
    compatibilityError = c.error;
    notifications.clear();
    // Taken per iteration because the clock keeps running between cases.
    const TimePoint startedAt = scheduler.now();
    Task<void> start = controller->startUpgrade();
    start.start();
    // Halfway through the 100 ms fetch.
    scheduler.advanceBy(50ms);
    // While the document is fetched the start is under way: the status stays, but it is busy.
    EXPECT_TRUE(controller->isStartingUpgrade());
    EXPECT_TRUE(controller->isBusy());
    EXPECT_FALSE(controller->canStartUpgrade());
    EXPECT_FALSE(controller->canSelectFile());
    // The only notification so far is the one sent at the start.
    ASSERT_EQ(notifications.size(), 1U);
    EXPECT_EQ(notifications[0].at, startedAt);
    run(std::move(start));
    EXPECT_FALSE(controller->isStartingUpgrade());
    EXPECT_EQ(controller->compatibilityBlock(), c.block);
    expectError(c.text, c.key);
    EXPECT_EQ(notifications.size(), 2U);
  }
  EXPECT_EQ(runnersCreated, 0);
  EXPECT_TRUE(pollingStops.empty()) << "nothing started, nothing stopped";

  // A forced start skips the document altogether.
  boardRestartsInto(normalBoard(0x22));
  run(controller->startUpgrade(true));
  EXPECT_EQ(controller->status(), Status::success);
  // Two calls from the two cases above; the forced start added none.
  EXPECT_EQ(compatibilityCalls.size(), 2U);
}

// What may happen while the compatibility document is fetched (100 ms), 40 ms into it.
struct DuringCheckCase {
  std::string name;
  std::function<void(FirmwareUpgradeControllerFixture&)> meanwhile;
  // Whether the checked package is then written (and the upgrade succeeds).
  bool writes;
};

class DuringTheCheckTest : public FirmwareUpgradeControllerFixture,
                           public ::testing::WithParamInterface<DuringCheckCase> {};

TEST_P(DuringTheCheckTest, OnlyTheCheckedBoardStillInItsBootloaderIsWritten) {
  readyToUpgrade(0x22);
  boardRestartsInto(normalBoard(0x22));
  const std::uint64_t operationBefore = controller->operationId();
  Task<void> start = controller->startUpgrade();
  start.start();
  scheduler.advanceBy(40ms);
  // After the check the controller writes only if the board is still connected, in its bootloader
  // and of the checked board type and hardware version; otherwise it ends without an error.
  GetParam().meanwhile(*this);
  run(std::move(start));

  EXPECT_FALSE(controller->isStartingUpgrade());
  // The start advances the operation id by one whether it writes or not.
  EXPECT_EQ(controller->operationId(), operationBefore + 1);
  EXPECT_EQ(controller->parsedPackage()->header().softwareVersion(), 0x22);
  // The refused requests in the table open no dialog and send no exit.
  EXPECT_EQ(runner->exitCount, 0);
  EXPECT_EQ(picker->openCount, 1);
  if (GetParam().writes) {
    ASSERT_EQ(runner->payloads.size(), 1U);
    EXPECT_EQ(controller->status(), Status::success);
  } else {
    // Ended silently, as the start's own guards would: nothing written, nothing reported.
    EXPECT_TRUE(runner->payloads.empty());
    EXPECT_EQ(controller->status(), Status::ready);
    EXPECT_FALSE(controller->errorMessage().has_value());
    ASSERT_FALSE(notifications.empty());
    EXPECT_EQ(notifications.back().at, Duration(100ms)) << "the page sees the start end";
  }
  EXPECT_EQ(runnersCreated, GetParam().writes ? 1 : 0);
}

// Requests made during the check return at once; they are refused as while busy.
void expectRefusedAtOnce(Task<void> request) {
  request.start();
  EXPECT_TRUE(request.isReady());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DuringTheCheckTest,
    ::testing::Values(
        DuringCheckCase{"ExitPressed",
                        [](auto& f) { expectRefusedAtOnce(f.controller->exitBootloaderMode()); },
                        true},
        DuringCheckCase{"SecondStart",
                        [](auto& f) { expectRefusedAtOnce(f.controller->startUpgrade()); }, true},
        DuringCheckCase{"AnotherFilePicked",
                        [](auto& f) { expectRefusedAtOnce(f.controller->selectFirmware()); }, true},
        DuringCheckCase{"BoardLeftTheBootloader",
                        [](auto& f) { f.sessionInfo = normalBoard(0x21); }, false},
        DuringCheckCase{"LinkLost", [](auto& f) { f.connected = false; }, false},
        DuringCheckCase{"OtherHardwareVersion",
                        [](auto& f) {
                          // Hardware version 0x13 differs from the checked 0x12.
                          f.sessionInfo = DeviceInfo(0x13, std::nullopt, DeviceBoardType::straight,
                                                     1, DeviceRunMode::bootloader);
                        },
                        false},
        DuringCheckCase{"OtherBoardType",
                        [](auto& f) {
                          // A curved board differs from the checked straight board.
                          f.sessionInfo = DeviceInfo(0x12, std::nullopt, DeviceBoardType::curved, 1,
                                                     DeviceRunMode::bootloader);
                        },
                        false},
        DuringCheckCase{"BoardInformationGone", [](auto& f) { f.sessionInfo.reset(); }, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(FirmwareUpgradeTest, PickingOpenedBeforeTheStartIsIgnoredWhenItReturnsDuringTheCheck) {
  readyToUpgrade(0x22);
  boardRestartsInto(normalBoard(0x22));
  Task<void> select = controller->selectFirmware();
  select.start();
  Task<void> start = controller->startUpgrade();
  start.start();
  scheduler.advanceBy(40ms);
  // The dialog opened before the start returns during the check with another file and version;
  // neither is taken up.
  picker->pick(FirmwareFileSelection{"other.bin", packageFile(0x23)});
  scheduler.runUntilIdle();
  ASSERT_TRUE(select.isReady());
  run(std::move(start));
  EXPECT_EQ(controller->status(), Status::success);
  // The page shows the package that was written.
  EXPECT_EQ(controller->selectedFileName(), "app.bin");
  EXPECT_EQ(controller->parsedPackage()->header().softwareVersion(), 0x22);
}

TEST_F(FirmwareUpgradeTest, SensorPollingStopsWhenTheUpgradeStarts) {
  readyToUpgrade(0x22);
  boardRestartsInto(normalBoard(0x22));
  run(controller->startUpgrade());
  // After the 100 ms check, before the first frame.
  EXPECT_EQ(pollingStops, (std::vector<TimePoint>{100ms}));

  // Back in the bootloader so the forced start passes its guards.
  sessionInfo = boardReports = bootloaderBoard();
  const TimePoint forcedAt = scheduler.now();
  run(controller->startUpgrade(/*force=*/true));
  // A forced start skips the check, so polling stops the moment it begins.
  EXPECT_EQ(pollingStops, (std::vector<TimePoint>{100ms, forcedAt}));
}

}  // namespace
}  // namespace vantrel::testing
