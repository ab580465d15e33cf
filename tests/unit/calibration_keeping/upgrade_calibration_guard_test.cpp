// The calibration kept across an upgrade, with the real upgrade, session and serial controllers
// against the simulated board, on virtual time: read before the switch into the bootloader, kept
// by board identity, compared once the board runs the new firmware.
#include "features/calibration_keeping/upgrade_calibration_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_session_controller.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/serial_log_entry.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/seeded_random.h"
#include "simulator/simulated_serial_transport_factory.h"
#include "support/memory_kept_calibration_store.h"
#include "support/one_file_picker.h"
#include "support/run_on_virtual_time.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;

const std::string kBoardKey = "straight-0x12";
// What an earlier session kept for this board: not what the simulated board holds now.
const CalibrationData kEarlierValues({150, 151, 152, 153, 154, 155, 156, 157},
                                     {20, 21, 22, 23, 24, 25, 26, 27});
const CalibrationData kNoCalibration({}, {});

class UpgradeCalibrationGuardTest : public ::testing::Test {
 protected:
  void start(sim::BoardSettings settings) {
    board = std::make_shared<sim::SimulatedBoard>(scheduler, std::move(settings));
    serial = std::make_shared<SerialConnectionController>(
        std::make_shared<sim::SimulatedSerialTransportFactory>(scheduler, board), scheduler,
        [] { return WallClockTime{}; });
    session = std::make_shared<DeviceSessionController>(serial, scheduler,
                                                        [] { return std::int64_t{0}; });
    FirmwareUpgradeController::Platform platform;
    platform.filePicker = std::make_shared<OneFilePicker>(FirmwareFileSelection{
        "app.bin", sim::writeFirmwarePackage(0x22, sim::randomBytes(600, 7))});
    platform.fetch = [](std::string) -> Task<std::string> { co_return std::string(); };
    platform.wallClock = [] { return std::int64_t{0}; };
    upgrade = FirmwareUpgradeController::forDevice(serial, session, scheduler, platform);
    guard = std::make_shared<UpgradeCalibrationGuard>(session, store);
    runToEnd(scheduler, serial->connect());
    ASSERT_TRUE(advanceUntil(
        scheduler, [this] { return session->deviceInfoReady(); }, 5s));
  }
  void TearDown() override {
    if (!guard) return;
    guard->dispose();
    upgrade->dispose();
    session->dispose();
    serial->dispose();
    scheduler.runUntilIdle();
  }

  // What the firmware page and `vantrel-cli flash` do: keep, switch when in normal mode, write
  // (forced: there is no compatibility document here), compare.
  void upgradeKeepingCalibration() {
    runToEnd(scheduler, guard->keepBeforeUpgrade());
    if (session->deviceInfo()->runMode() == DeviceRunMode::normal) {
      runToEnd(scheduler, upgrade->enterBootloaderMode());
    }
    runToEnd(scheduler, upgrade->selectFirmware());
    runToEnd(scheduler, upgrade->startUpgrade(/*force=*/true));
    ASSERT_EQ(upgrade->status(), FirmwareUpgradeStatus::success)
        << upgrade->errorMessage().value_or("");
    runToEnd(scheduler, guard->checkAfterUpgrade());
  }

  // The frames the tool wrote, by command byte, in order.
  std::vector<int> sentCommands() const {
    std::vector<int> commands;
    for (const SerialLogEntry& entry : serial->logs()) {
      if (entry.direction == SerialLogDirection::tx && entry.hex.rfind("AA ", 0) == 0) {
        commands.push_back(std::stoi(entry.hex.substr(3, 2), nullptr, 16));
      }
    }
    return commands;
  }

  CalibrationData boardValues() const {
    const sim::CalibrationValues& saved = board->application().calibration().saved();
    CalibrationData::Values background{};
    CalibrationData::Values line{};
    std::copy(saved.background.begin(), saved.background.end(), background.begin());
    std::copy(saved.line.begin(), saved.line.end(), line.begin());
    return CalibrationData(background, line);
  }

  VirtualScheduler scheduler;
  std::shared_ptr<MemoryKeptCalibrationStore> store =
      std::make_shared<MemoryKeptCalibrationStore>();
  std::shared_ptr<sim::SimulatedBoard> board;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
  std::shared_ptr<FirmwareUpgradeController> upgrade;
  std::shared_ptr<UpgradeCalibrationGuard> guard;
};

TEST_F(UpgradeCalibrationGuardTest, AnUpgradeThatKeepsTheCalibrationSaysNothing) {
  start({});
  const CalibrationData values = boardValues();

  upgradeKeepingCalibration();

  EXPECT_EQ(guard->notice(), CalibrationKeepNotice::none);
  EXPECT_TRUE(guard->beforeReadFromBoard());
  EXPECT_EQ(guard->before(), values);
  EXPECT_EQ(guard->after(), values);
  EXPECT_EQ(store->load(kBoardKey), values);
  // The read comes before the request that restarts the board into its bootloader.
  const std::vector<int> commands = sentCommands();
  const auto read = std::find(commands.begin(), commands.end(), device_command::kCalibrationQuery);
  const auto restart = std::find(commands.begin(), commands.end(), device_command::kSystemAction);
  ASSERT_NE(read, commands.end());
  EXPECT_LT(read, restart);
}

TEST_F(UpgradeCalibrationGuardTest, AnUpgradeThatClearsTheCalibrationShowsTheValuesBeforeAndAfter) {
  sim::BoardSettings settings;
  settings.faults.upgradeClearsCalibration = true;
  start(settings);
  const CalibrationData values = boardValues();

  upgradeKeepingCalibration();

  EXPECT_EQ(guard->notice(), CalibrationKeepNotice::cleared);
  EXPECT_EQ(guard->before(), values);
  EXPECT_EQ(guard->after(), kNoCalibration);
  // The kept values stay for the user to calibrate against, and a later upgrade of the now empty
  // board does not overwrite them.
  EXPECT_EQ(store->load(kBoardKey), values);
  runToEnd(scheduler, guard->keepBeforeUpgrade());
  EXPECT_EQ(guard->before(), kNoCalibration);
  EXPECT_EQ(store->load(kBoardKey), values);

  guard->dismiss();
  EXPECT_EQ(guard->notice(), CalibrationKeepNotice::none);
}

// The board does not answer the read: the upgrade goes on, compared with what was kept earlier.
TEST_F(UpgradeCalibrationGuardTest, AReadThatFailsBeforeTheUpgradeDoesNotStopIt) {
  sim::BoardSettings settings;
  settings.faults.upgradeClearsCalibration = true;
  start(settings);
  store->store(kBoardKey, kEarlierValues);
  board->faults().dropEveryNthAnswer = 1;
  const TimePoint readStart = scheduler.now();

  runToEnd(scheduler, guard->keepBeforeUpgrade());

  // Three silent attempts of 800 ms, each after its request's time on the wire, seen in 1 ms steps.
  EXPECT_EQ(scheduler.now() - readStart, 2402ms);
  EXPECT_EQ(guard->notice(), CalibrationKeepNotice::readFailedBefore);
  EXPECT_FALSE(guard->beforeReadFromBoard());
  EXPECT_EQ(guard->before(), kEarlierValues);
  EXPECT_TRUE(guard->isKeptForCurrentBoard());

  board->faults().dropEveryNthAnswer = 0;
  runToEnd(scheduler, upgrade->enterBootloaderMode());
  runToEnd(scheduler, upgrade->selectFirmware());
  runToEnd(scheduler, upgrade->startUpgrade(/*force=*/true));
  ASSERT_EQ(upgrade->status(), FirmwareUpgradeStatus::success);
  runToEnd(scheduler, guard->checkAfterUpgrade());
  EXPECT_EQ(guard->notice(), CalibrationKeepNotice::cleared);
  EXPECT_EQ(guard->before(), kEarlierValues);
  EXPECT_EQ(guard->after(), kNoCalibration);
}

// Nothing can be read from a bootloader: what was kept for the board stands in, and nothing is
// asked of the board before the write.
TEST_F(UpgradeCalibrationGuardTest, ABoardFoundInItsBootloaderIsComparedWithTheKeptValues) {
  struct Case {
    bool kept;
    CalibrationKeepNotice before;
  };
  for (const Case& c : {Case{true, CalibrationKeepNotice::keptValuesUsed},
                        Case{false, CalibrationKeepNotice::nothingKept}}) {
    SCOPED_TRACE(c.kept);
    TearDown();
    store->values.clear();
    if (c.kept) store->store(kBoardKey, kEarlierValues);
    sim::BoardSettings settings;
    settings.faults.startInBootloader = true;
    settings.faults.upgradeClearsCalibration = true;
    start(settings);

    runToEnd(scheduler, guard->keepBeforeUpgrade());
    EXPECT_EQ(guard->notice(), c.before);
    EXPECT_EQ(guard->before(), c.kept ? std::optional(kEarlierValues) : std::nullopt);
    const std::vector<int> commands = sentCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), device_command::kCalibrationQuery), 0);

    upgradeKeepingCalibration();
    // Cleared either way: a board without calibration after an upgrade is told of even when
    // there is nothing to compare with.
    EXPECT_EQ(guard->notice(), CalibrationKeepNotice::cleared);
    EXPECT_EQ(guard->after(), kNoCalibration);
  }
}

TEST_F(UpgradeCalibrationGuardTest, AReadThatFailsAfterTheUpgradeIsSaid) {
  start({});
  runToEnd(scheduler, guard->keepBeforeUpgrade());
  runToEnd(scheduler, upgrade->enterBootloaderMode());
  runToEnd(scheduler, upgrade->selectFirmware());
  runToEnd(scheduler, upgrade->startUpgrade(/*force=*/true));
  board->faults().dropEveryNthAnswer = 1;

  runToEnd(scheduler, guard->checkAfterUpgrade());

  EXPECT_EQ(guard->notice(), CalibrationKeepNotice::readFailedAfter);
  EXPECT_EQ(guard->after(), std::nullopt);
  EXPECT_FALSE(guard->isKeptForCurrentBoard());
}

}  // namespace
}  // namespace vantrel::testing
