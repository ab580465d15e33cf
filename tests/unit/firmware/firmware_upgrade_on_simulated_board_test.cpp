/*
 * Runs the firmware upgrade controller end to end on virtual time: the real serial and session
 * controllers talk to a simulated board over a simulated link. `start` builds the link and a
 * platform whose picker offers one package, whose fetch records each URL and answers a
 * compatibility document listing 0x21 and 0x22, and whose wall clock is fixed. It then connects
 * and waits until the session has identified the board. `run` drives a task in 1 ms steps until it
 * is ready. The three tests cover bootloader entry and upgrade, a frame rejection followed by a
 * retry, and sensor polling stopping during the upgrade.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_session_controller.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/serial_log_entry.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/seeded_random.h"
#include "support/compatibility_document.h"
#include "support/one_file_picker.h"
#include "support/simulated_board_link.h"

namespace vantrel::sim {
namespace {

using vantrel::testing::compatibilityDocument;
using vantrel::testing::kCompatibilityDocumentUrl;
using vantrel::testing::OneFilePicker;

// The controller as the shell makes it, over the real serial and session controllers, against
// the simulated board with its wire and flash timing, on virtual time.
class FirmwareUpgradeOnSimulatedBoardTest : public ::testing::Test {
 protected:
  void start(BoardSettings settings, Bytes packageFile) {
    // The link is built in place inside the optional so that TearDown can drop it explicitly; the
    // fixture copies the board, serial and session pointers out of it.
    link.emplace(scheduler, std::move(settings), [] { return std::int64_t{0}; });
    board = link->board;
    serial = link->serial;
    session = link->session;
    FirmwareUpgradeController::Platform platform;
    platform.filePicker =
        std::make_shared<OneFilePicker>(FirmwareFileSelection{"app.bin", std::move(packageFile)});
    // Each fetched URL is kept in `fetchedUrls`. The answer lists 0x21 and 0x22, so the 0x23
    // package of the second test is a mismatch.
    platform.fetch = [this](std::string url) -> Task<std::string> {
      fetchedUrls.push_back(url);
      co_return compatibilityDocument(0x22, {0x21, 0x22});
    };
    platform.compatibilityDocumentUrl = kCompatibilityDocumentUrl;
    // A fixed clock makes the cache-busting query predictable: the first test expects exactly
    // "?t=1700000000000" after the URL.
    platform.wallClock = [] { return std::int64_t{1700000000000}; };
    controller = FirmwareUpgradeController::forDevice(serial, session, scheduler, platform);
    run(serial->connect());
    // Virtual time moves only when advanced, so identification needs these 100 ms before
    // `deviceInfoReady()` can hold.
    scheduler.advanceBy(100ms);  // the session identifies the board
    ASSERT_TRUE(session->deviceInfoReady());
  }

  // Nothing to tear down when `start` never got as far as making the controller. The controller is
  // disposed first, while the link it talks through is still alive, and only then is the link
  // dropped.
  void TearDown() override {
    if (!controller) return;
    controller->dispose();
    link.reset();
  }

  // Advances virtual time 1 ms at a time until the task is ready, giving up after `limit` (60 s by
  // default). `result()` then rethrows anything the task raised, so a failing task fails the test.
  // An ASSERT here returns only from this helper.
  void run(Task<void> task, Duration limit = 60s) {
    task.start();
    for (Duration waited{}; !task.isReady() && waited < limit; waited += 1ms)
      scheduler.advanceBy(1ms);
    ASSERT_TRUE(task.isReady());
    task.result();
  }

  VirtualScheduler scheduler;
  std::optional<testing::SimulatedBoardLink> link;
  std::shared_ptr<SimulatedBoard> board;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
  std::shared_ptr<FirmwareUpgradeController> controller;
  std::vector<std::string> fetchedUrls;
};

TEST_F(FirmwareUpgradeOnSimulatedBoardTest, EntersTheBootloaderUpgradesAndConfirmsTheNewVersion) {
  // A 3000-byte image marked 0x22, which the compatibility document lists, so no forced start is
  // needed.
  start(BoardSettings{}, writeFirmwarePackage(0x22, randomBytes(3000, 7)));
  run(controller->enterBootloaderMode());
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::idle)
      << controller->errorMessage().value_or("");
  ASSERT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader);

  run(controller->selectFirmware());
  ASSERT_EQ(controller->status(), FirmwareUpgradeStatus::ready);
  run(controller->startUpgrade());
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::success)
      << controller->errorMessage().value_or("");
  EXPECT_EQ(controller->progress(),
            IapUpgradeProgress(IapUpgradeStage::complete, 100, 3000, 3000, 47, 47));
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x22);
  // Exactly one fetch happened, and its URL carries the fixed wall-clock time as the `t` query.
  EXPECT_EQ(fetchedUrls,
            std::vector<std::string>{std::string(kCompatibilityDocumentUrl) + "?t=1700000000000"});
}

TEST_F(FirmwareUpgradeOnSimulatedBoardTest, RejectedFrameFailsAndTheUpgradeCanRunAgainAtOnce) {
  BoardSettings settings;
  // Starting in the bootloader lets the test go straight to selecting and writing, with no
  // `enterBootloaderMode` call.
  settings.faults.startInBootloader = true;
  // Counting the board's bootloader frames from 1: begin is 1, erase is 2, and the program frames
  // are 3, 4 and 5.
  settings.faults.rejectBootloaderFrame = 5;  // the third program frame
  // 500 bytes make 8 packets of at most 64 bytes, so the rejection falls well inside the write.
  start(settings, writeFirmwarePackage(0x23, randomBytes(500, 3)));
  run(controller->selectFirmware());
  // The versions listed for this board do not include 0x23: only a forced start goes on.
  run(controller->startUpgrade());
  EXPECT_EQ(controller->compatibilityBlock(), FirmwareCompatibilityBlock::mismatch);
  run(controller->startUpgrade(/*force=*/true));
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::failure);
  EXPECT_EQ(controller->errorMessage(), "设备拒绝固件升级请求");
  EXPECT_EQ(controller->progress()->stage(), IapUpgradeStage::write);
  // Two program frames were accepted before the third was refused, so the packet index stands at
  // 2.
  EXPECT_EQ(controller->progress()->packetIndex(), 2);

  // The same controller takes a new forced start straight after the failure, with no reconnect or
  // reselection, and this run succeeds.
  run(controller->startUpgrade(/*force=*/true));
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::success)
      << controller->errorMessage().value_or("");
  EXPECT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x23);
}

// Nothing but the upgrade's own frames on the line: polling stops when the switch into the
// bootloader begins, and again when the write begins (after being started in the bootloader).
TEST_F(FirmwareUpgradeOnSimulatedBoardTest, SensorPollingStopsForTheSwitchAndForTheWrite) {
  // A small 300-byte image keeps the write short; only the frame order matters here.
  start(BoardSettings{}, writeFirmwarePackage(0x22, randomBytes(300, 7)));
  std::vector<std::string> sent;  // every chunk written, in order
  // `loggedEntryCount` is a running total, while `logs()` may hold fewer entries; the listener
  // tracks the total it last saw.
  std::uint64_t logged = serial->loggedEntryCount();
  const ListenerSubscription watching = serial->subscribe([&] {
    const std::vector<SerialLogEntry> logs = serial->logs();
    // The count of entries added since the last notification, capped at the log's size. For
    // example, with a total that went from 10 to 13 and 50 entries held, the last 3 are examined.
    const std::uint64_t fresh =
        std::min<std::uint64_t>(serial->loggedEntryCount() - logged, logs.size());
    for (std::size_t i = logs.size() - fresh; i < logs.size(); ++i) {
      if (logs[i].direction == SerialLogDirection::tx) sent.push_back(logs[i].hex);
    }
    logged = serial->loggedEntryCount();
  });
  // The exact hex text the session writes for one sensor query, so sent chunks can be compared as
  // strings.
  const std::string sensorQuery = formatSerialHex(encodeStandardFrame(
      device_command::kSensorQuery, Bytes{device_command::kSensorQueryPayload}));
  // Finds the first sent chunk that begins with `frameStart` and counts the sensor queries at or
  // after it. A frame that never appears fails the EXPECT, and the count from the end is then 0.
  const auto queriesAfter = [&](const std::string& frameStart) {
    const auto from = std::find_if(sent.begin(), sent.end(), [&](const std::string& hex) {
      return hex.rfind(frameStart, 0) == 0;
    });
    EXPECT_NE(from, sent.end()) << frameStart;
    return std::count(from, sent.end(), sensorQuery);
  };

  // Polling runs for 100 ms first, so there are queries in flight when the switch begins.
  session->setSensorPollInterval(10);
  session->startSensorPolling();
  scheduler.advanceBy(100ms);
  run(controller->enterBootloaderMode());
  ASSERT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader);
  EXPECT_FALSE(session->isPolling());
  // "AA 10" is the start of that request; no sensor query follows it.
  EXPECT_EQ(queriesAfter("AA 10"), 0);  // the system request to restart into the bootloader

  // Polling is restarted inside the bootloader so the test can show that starting the write stops
  // it a second time.
  session->startSensorPolling();
  scheduler.advanceBy(50ms);
  run(controller->selectFirmware());
  run(controller->startUpgrade());
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::success)
      << controller->errorMessage().value_or("");
  EXPECT_FALSE(session->isPolling());
  // 0x85 is the begin command of the IAP frames, so "AA 55 85" marks where the write begins.
  EXPECT_EQ(queriesAfter("AA 55 85"), 0);  // the begin frame
}

}  // namespace
}  // namespace vantrel::sim
