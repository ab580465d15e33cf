/*
 * Tests how the firmware upgrade controller picks a package and switches the board into and out of
 * its bootloader. The shared fixture supplies a fake picker, a virtual-clock scheduler and a
 * scripted board. Each test starts controller tasks, delivers picker results or advances the
 * clock, then checks status, flags, notifications with their times, and the recorded refresh and
 * polling-stop times. A picker result that returns after a switch has begun must be dropped. A
 * failed switch must clear its flag and leave no timer of the controller armed.
 */
#include <gtest/gtest.h>

#include "features/firmware/firmware_upgrade_controller.h"
#include "features/firmware/iap_firmware_exception.h"
#include "firmware_upgrade_controller_fixture.h"

namespace vantrel::testing {
namespace {

using Status = FirmwareUpgradeStatus;

class FirmwareSelectionTest : public FirmwareUpgradeControllerFixture {};

// The expected payload is 16 bytes longer than the 130 passed to selectPackage.
TEST_F(FirmwareSelectionTest, PickedFileIsParsedOrRejected) {
  selectPackage(0x22, 130);
  EXPECT_EQ(controller->selectedFileName(), "app.bin");
  EXPECT_EQ(controller->parsedPackage()->header().softwareVersion(), 0x22);
  EXPECT_EQ(controller->parsedPackage()->payload().size(), 16U + 130U);
  EXPECT_TRUE(controller->canStartUpgrade());

  Bytes bad = packageFile(0x22);
  // Spoiling the first byte makes parsing fail with the invalid-magic key, yet the file name is
  // still recorded while the parsed package is cleared.
  bad[0] = 'g';
  // Selection waits on the picker, so the task is started first and the pick delivered afterwards;
  // runUntilIdle lets the continuation finish.
  Task<void> select = controller->selectFirmware();
  select.start();
  picker->pick(FirmwareFileSelection{"old.bin", bad});
  scheduler.runUntilIdle();
  EXPECT_EQ(controller->selectedFileName(), "old.bin");
  EXPECT_FALSE(controller->parsedPackage().has_value());
  expectError("固件包格式错误", "errors.firmware.package.packageInvalidMagic");
  EXPECT_FALSE(controller->canStartUpgrade());
}

TEST_F(FirmwareSelectionTest, CancelledPickingChangesNothingAndUnreadableFileFails) {
  selectPackage(0x22);
  // Emptying the list first lets the test prove that a cancelled dialog emits no notification and
  // keeps the ready status.
  notifications.clear();
  Task<void> cancelled = controller->selectFirmware();
  cancelled.start();
  picker->pick(std::nullopt);
  scheduler.runUntilIdle();
  EXPECT_TRUE(notifications.empty());
  EXPECT_EQ(controller->status(), Status::ready);

  Task<void> unreadable = controller->selectFirmware();
  unreadable.start();
  // A picker failure sets the failure status and uses the exception text as the message with no
  // user message, but does not drop the package parsed before.
  picker->fail(std::make_exception_ptr(StateError("无法读取文件 app.bin")));
  scheduler.runUntilIdle();
  ASSERT_TRUE(unreadable.isReady());
  EXPECT_EQ(controller->status(), Status::failure);
  EXPECT_EQ(controller->errorMessage(), "无法读取文件 app.bin");
  EXPECT_FALSE(controller->errorUserMessage().has_value());
  EXPECT_TRUE(controller->parsedPackage().has_value()) << "the earlier package stays";
}

TEST_F(FirmwareSelectionTest, PickingOutrunByAnEnterRequestIsIgnored) {
  Task<void> select = controller->selectFirmware();
  select.start();
  EXPECT_EQ(picker->openCount, 1);
  // Entering starts while the first dialog is still open (openCount is 1), so its result returns
  // during the switch.
  Task<void> enter = controller->enterBootloaderMode();
  enter.start();
  EXPECT_TRUE(controller->isEnteringBootloader());
  EXPECT_FALSE(controller->canSelectFile());

  // A second picking while switching is refused without opening the dialog.
  Task<void> refused = controller->selectFirmware();
  refused.start();
  EXPECT_TRUE(refused.isReady());
  EXPECT_EQ(picker->openCount, 1);

  // The file picked 10 ms into the switch must not be recorded or parsed.
  scheduler.advanceBy(10ms);
  picker->pick(FirmwareFileSelection{"app.bin", packageFile(0x22)});
  scheduler.runUntilIdle();
  ASSERT_TRUE(select.isReady());
  EXPECT_FALSE(controller->selectedFileName().has_value());
  EXPECT_FALSE(controller->parsedPackage().has_value());
  run(std::move(enter));

  // Also after the switch has ended, the dialog opened before it stays ignored.
  Task<void> early = controller->selectFirmware();
  early.start();
  // run drives the exit to completion before the pick is delivered, so that switch has fully ended
  // by then.
  run(controller->exitBootloaderMode());
  picker->pick(FirmwareFileSelection{"app.bin", packageFile(0x22)});
  scheduler.runUntilIdle();
  EXPECT_FALSE(controller->parsedPackage().has_value());
}

class ModeSwitchTest : public FirmwareUpgradeControllerFixture {};

TEST_F(ModeSwitchTest, EnteringTheBootloaderIsConfirmedByPolling) {
  // The board acknowledges after 50 ms, then restarts for 500 ms before it answers again.
  TimerHandle bootDone;
  // No scripted board change follows the restart request, so the timer below alone decides when
  // the board answers as bootloader.
  enterLeadsTo = std::nullopt;
  enterTime = 50ms;
  Task<void> enter = controller->enterBootloaderMode();
  enter.start();
  ASSERT_EQ(notifications.size(), 1U);
  EXPECT_TRUE(controller->isEnteringBootloader());
  EXPECT_TRUE(controller->isBusy());
  EXPECT_EQ(controller->status(), Status::idle);
  // The board answers from 550 ms, so the queries at 50 and 320 ms find nothing and the one at 590
  // ms confirms; each gap of 270 ms is a 20 ms query plus a 250 ms pause.
  bootDone = scheduler.startTimer(550ms, [this] { boardReports = bootloaderBoard(); });
  run(std::move(enter));

  EXPECT_EQ(enterCalls, 1);
  // Sensor polling is stopped at 0 ms, before the restart is requested.
  EXPECT_EQ(pollingStops, (std::vector<TimePoint>{0ms})) << "before the restart request";
  EXPECT_EQ(refreshTimes, (std::vector<TimePoint>{50ms, 320ms, 590ms}));
  EXPECT_FALSE(controller->isEnteringBootloader());
  EXPECT_EQ(controller->status(), Status::idle);
  EXPECT_EQ(notifications.size(), 2U);
  // The second notification comes when the 590 ms query returns 20 ms later.
  EXPECT_EQ(notifications.back().at, Duration(610ms));
  EXPECT_EQ(controller->operationId(), 1U);
}

// One table row: name becomes the test suffix, enter picks enter or exit, script adjusts the
// fixture before the request, endsAt is the time of the last notification, and text and key are
// the expected error.
struct SwitchFailureCase {
  std::string name;
  bool enter;
  std::function<void(FirmwareUpgradeControllerFixture&)> script;
  Duration endsAt;
  std::string text;
  std::string key;
};

class ModeSwitchFailureTest : public FirmwareUpgradeControllerFixture,
                              public ::testing::WithParamInterface<SwitchFailureCase> {};

TEST_P(ModeSwitchFailureTest, EndsInFailureWithTheFlagCleared) {
  const SwitchFailureCase& c = GetParam();
  // Exit rows start from a board that is in its bootloader both in the session and in its answers,
  // so their scripts only change what differs.
  if (!c.enter) sessionInfo = boardReports = bootloaderBoard();
  c.script(*this);
  Task<void> request =
      c.enter ? controller->enterBootloaderMode() : controller->exitBootloaderMode();
  run(std::move(request));
  expectError(c.text, c.key);
  EXPECT_FALSE(controller->isBusy());
  EXPECT_EQ(notifications.back().at, c.endsAt);
  // A query or restart cut off by its time limit runs on in the fake; nothing of the controller's
  // own stays armed.
  scheduler.advanceBy(60s);
  EXPECT_EQ(scheduler.activeTimerCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeSwitchFailureTest,
    ::testing::Values(
        SwitchFailureCase{"BoardStaysInNormalMode", true,
                          [](auto& f) { f.enterLeadsTo = normalBoard(0x21); }, 10050ms,
                          "未能确认设备已进入升级模式",
                          "errors.firmware.verification.bootloaderTimeout"},
        SwitchFailureCase{"RestartNotAcknowledged", true,
                          [](auto& f) {
                            // The restart fails with a timeout at 800 ms, so this row ends then
                            // instead of at the 10 s limit that the never-ending restart row hits.
                            f.enterTime = 800ms;
                            f.enterError = std::make_exception_ptr(TimeoutError("设备响应超时"));
                          },
                          800ms, "设备响应超时", "errors.device.responseTimeout"},
        SwitchFailureCase{"RestartNeverEnds", true, [](auto& f) { f.enterTime = 60s; }, 10s,
                          "设备响应超时", "errors.device.responseTimeout"},
        SwitchFailureCase{"EnterWhileInBootloader", true,
                          [](auto& f) { f.sessionInfo = bootloaderBoard(); }, 0ms,
                          "仅正常模式可进入升级模式", "errors.firmware.normalModeRequired"},
        SwitchFailureCase{"EnterDisconnected", true, [](auto& f) { f.connected = false; }, 0ms,
                          "串口未连接", "errors.serial.disconnected"},
        SwitchFailureCase{"ExitInNormalMode", false,
                          [](auto& f) { f.sessionInfo = normalBoard(0x21); }, 0ms,
                          "请先进入升级模式", "errors.firmware.enterUpgradeModeFirst"},
        SwitchFailureCase{"ExitRejected", false,
                          [](auto& f) {
                            // The table expects both failed-exit rows to end at 1 ms; the board
                            // left in its bootloader ends at 10001 ms, 10 s after that point.
                            f.runner->error = std::make_exception_ptr(
                                IapFirmwareException(IapFirmwareErrorCode::rejected));
                          },
                          1ms, "无法退出升级模式，请重新升级固件", "errors.firmware.exitRejected"},
        SwitchFailureCase{"ExitWithoutReply", false,
                          [](auto& f) {
                            f.runner->error = std::make_exception_ptr(TimeoutError("设备响应超时"));
                          },
                          1ms, "设备响应超时", "errors.device.responseTimeout"},
        SwitchFailureCase{"ExitNeverAccepted", false, [](auto& f) { f.runner->exitTime = 60s; },
                          10s, "设备响应超时", "errors.device.responseTimeout"},
        SwitchFailureCase{"BoardStaysInBootloader", false, [](auto&) {}, 10001ms,
                          "未能确认设备已返回正常模式",
                          "errors.firmware.verification.normalModeTimeout"}),
    [](const auto& info) { return info.param.name; });

// Exiting keeps the selected package, so the status returns to ready, and, unlike entering, it
// stops no sensor polling.
TEST_F(ModeSwitchTest, LeavingTheBootloaderKeepsThePackageAndIsConfirmed) {
  sessionInfo = boardReports = bootloaderBoard();
  selectPackage(0x22);
  runner->afterSuccess = [this] { boardReports = normalBoard(0x21); };
  run(controller->exitBootloaderMode());
  EXPECT_EQ(runner->exitCount, 1);
  EXPECT_TRUE(pollingStops.empty());
  EXPECT_EQ(controller->status(), Status::ready);
  EXPECT_FALSE(controller->isExitingBootloader());
  // A single confirming query at 1 ms, because the board answers as normal at once after the
  // runner's exit succeeds.
  EXPECT_EQ(refreshTimes, (std::vector<TimePoint>{1ms}));
}

TEST_F(ModeSwitchTest, DisposingDuringASwitchResetsTheFlagSilently) {
  Task<void> enter = controller->enterBootloaderMode();
  enter.start();
  // Dispose comes 10 ms into the switch; the following 20 s let any time limit of the switch pass.
  scheduler.advanceBy(10ms);
  const std::size_t seen = notifications.size();
  controller->dispose();
  scheduler.advanceBy(20s);
  ASSERT_TRUE(enter.isReady());
  EXPECT_FALSE(controller->isEnteringBootloader());
  EXPECT_EQ(notifications.size(), seen);
  EXPECT_TRUE(refreshTimes.empty()) << "no verification after dispose";
}

}  // namespace
}  // namespace vantrel::testing
