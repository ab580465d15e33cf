/*
 * Runs the tool's own serial connection, device session and firmware upgrade service against the
 * simulated board, moving virtual time forward by hand. `run` starts a task and steps the
 * scheduler until the task is ready or a time limit has passed, then returns its result. Every
 * test calls `connect` first, so the session has the board's identity before anything else is
 * asked. The fixture's board, serial and session members are references into `link`, which the
 * fixture owns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/device_session/device_session_controller.h"
#include "features/firmware/firmware_package.h"
#include "features/firmware/iap_firmware_upgrade_service.h"
#include "features/firmware/serial_controller_iap_adapter.h"
#include "features/qc_info/qc_read_request.h"
#include "features/qc_info/qc_reply_decoder.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/seeded_random.h"
#include "support/simulated_board_link.h"

namespace vantrel::sim {
namespace {

// The tool's own controllers against the simulated board, on virtual time: the board is the
// peer the tool meets in end-to-end use.
class ToolAgainstSimulatedBoardTest : public ::testing::Test {
 protected:
  // Steps 1 ms at a time, so a task that finishes partway through a step is seen at the next whole
  // millisecond. With the default 30 s limit that is at most 30000 steps. `result()` rethrows a
  // failed task's error, which the calibration test relies on.
  template <typename T>
  T run(Task<T> task, Duration limit = 30s) {
    task.start();
    for (Duration waited{}; !task.isReady() && waited < limit; waited += 1ms) {
      scheduler.advanceBy(1ms);
    }
    EXPECT_TRUE(task.isReady());
    return task.result();
  }

  void connect() {
    run(serial->connect());
    // Without this wait `deviceInfoReady` would still be false, because the session sends its
    // identity query on its own after the connection opens.
    scheduler.advanceBy(50ms);  // the session's automatic identity query
    ASSERT_TRUE(session->deviceInfoReady());
  }

  VirtualScheduler scheduler;
  testing::SimulatedBoardLink link{scheduler};
  // These bind to members of `link`, which is declared just above them, so `link` is built first
  // and outlives every use in a test.
  const std::shared_ptr<SimulatedBoard>& board = link.board;
  const std::shared_ptr<SerialConnectionController>& serial = link.serial;
  const std::shared_ptr<DeviceSessionController>& session = link.session;
};

TEST_F(ToolAgainstSimulatedBoardTest, ConnectsAndIdentifiesTheBoard) {
  connect();
  EXPECT_EQ(session->deviceInfo()->hardwareVersion(), "1.2");
  EXPECT_EQ(session->deviceInfo()->softwareVersion(), "2.1");
  EXPECT_EQ(session->deviceInfo()->boardType(), DeviceBoardType::straight);
}

TEST_F(ToolAgainstSimulatedBoardTest, ReadsTheQcRecord) {
  connect();
  std::vector<std::string> texts;
  // One request per record type, which gives seven texts in the order of `kQcRecordTypes`. The
  // translator hands each key back unchanged, so translated values show up as their keys, such as
  // "qcInfo.yes".
  for (QcRecordType type : kQcRecordTypes) {
    const ParsedSerialFrame reply = run(
        session->sendProtocolRequest(kQcReadCommand, kQcReplyCommand, qcReadRequestPayload(type)));
    texts.push_back(decodeQcReply(type, reply.payload(),
                                  [](std::string_view key) { return std::string(key); }));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "1: 812  ·  2: 790  ·  3: 805  ·  4: 798  ·  5: 821  ·  6: 786  ·  "
                       "7: 809  ·  8: 801",
                       "qcInfo.noOverexposure", "4.982 V", "23.450 mA", "qcInfo.yes", "qcInfo.yes",
                       "240517093012"}));
}

TEST_F(ToolAgainstSimulatedBoardTest, CalibratesThroughTheSession) {
  connect();
  // A still line keeps repeated readings steady. Position 200 leaves the sensors over bare floor
  // for the white capture, and position 0 with width 120 puts them over the line for the black
  // one.
  board->setLineSpeed(0);
  board->setLinePosition(200);
  run(session->captureWhiteCalibration());
  board->setLinePosition(0);
  board->setLineWidth(120);
  run(session->captureBlackCalibration());
  run(session->saveCalibrationData());
  ASSERT_TRUE(session->calibrationData().has_value());
  EXPECT_NEAR(session->calibrationData()->background()[0], 208, 3);
  EXPECT_NEAR(session->calibrationData()->line()[0], 29, 3);
  // Stray light on the bare floor saturates the channels; the capture is refused.
  board->setLinePosition(200);
  board->setOverexposed(true);
  EXPECT_THROW(run(session->captureWhiteCalibration()), StateError);
  EXPECT_EQ(session->calibrationErrorMessage(), "calibration-overexposed");
}

TEST_F(ToolAgainstSimulatedBoardTest, UpgradesTheFirmwareThroughTheBootloader) {
  connect();
  run(session->enterBootloader());
  // Gives the restart into the bootloader time to finish before the identity is read again.
  scheduler.advanceBy(600ms);
  run(session->queryDeviceInfoAfterRestart());
  ASSERT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::bootloader);

  const ParsedFirmwarePackage package =
      parseFirmwarePackage(writeFirmwarePackage(0x22, randomBytes(1000, 5)));
  auto service = std::make_shared<IapFirmwareUpgradeService>(
      std::make_shared<SerialControllerIapAdapter>(serial), scheduler);
  std::vector<int> percents;
  run(service->upgrade(package.payload(),
                       [&](const IapUpgradeProgress& p) { percents.push_back(p.percent()); }));
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 90);
  // The reported progress stops at 90, not 100, while the last callback still comes from the end
  // step.
  EXPECT_EQ(percents.size(), 1u + 16u + 16u + 1u);  // erase, 16 chunks twice, end

  scheduler.advanceBy(600ms);
  run(session->queryDeviceInfoAfterRestart());
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(session->deviceInfo()->softwareVersionRaw(), 0x22);
}

}  // namespace
}  // namespace vantrel::sim
