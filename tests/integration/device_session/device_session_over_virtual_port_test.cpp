// The device session end to end: the real libserialport on a virtual serial port, with the
// vantrel-board-sim program holding the other end.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/serial_connection_controller.h"
#include "integration/board_sim_link_fixture.h"
#include "virtual_serial/real_io_pump.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;

// Uses BoardSimLinkFixture's serial link, session and scheduler, and counts every decoded sensor
// sample through a subscription made in SetUp.
class DeviceSessionOverVirtualPortTest : public BoardSimLinkFixture {
 protected:
  void SetUp() override {
    BoardSimLinkFixture::SetUp();
    // Once the base fixture has skipped the test, nothing more is set up.
    if (IsSkipped()) return;
    // Kept in sampling so the listener stays subscribed for the life of the test.
    sampling = session->subscribeSensorSamples(
        [this](const DeviceSensorSample&, std::int64_t) { ++samples; });
  }

  // By default the board's line moves at speed 20; tests that need a still line pass 0.
  void startBoard(std::vector<std::string> options = {"--line-speed", "20"}) {
    BoardSimLinkFixture::startBoard(std::move(options));
  }

  template <typename T>
  std::string runToEnd(Task<T>& task) {
    task.start();
    // Returns "did not finish" when the real-time run gives up before the task is ready, the
    // exception's text when the task failed, and an empty string on success. Tests therefore
    // compare the result with "".
    if (!runInRealTime(scheduler, [&] { return task.isReady(); })) return "did not finish";
    try {
      task.result();
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  }

  // The hex texts the link logged as sent, oldest first, without the handshake's pings.
  std::vector<std::string> sentFrames() const {
    std::vector<std::string> frames;
    for (const auto& entry : serial->logs()) {
      // CC frames are the handshake's pings and are left out, so expectations list only commands.
      if (entry.direction == SerialLogDirection::tx && entry.hex != "CC")
        frames.push_back(entry.hex);
    }
    return frames;
  }

  int samples = 0;
  ListenerSubscription sampling;
};

TEST_F(DeviceSessionOverVirtualPortTest, ConnectingIdentifiesTheBoardByItself) {
  startBoard();
  connectAndIdentify();
  // The first frame sent after the pings is the identity query.
  EXPECT_EQ(sentFrames().front(), "AA 04 00 03 70 BB");
  EXPECT_EQ(session->deviceInfo()->hardwareVersion(), "1.2");
  EXPECT_EQ(session->deviceInfo()->softwareVersion(), std::optional<std::string>("2.1"));
  EXPECT_EQ(session->deviceInfo()->boardType(), DeviceBoardType::straight);
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(session->notice(), DeviceNotice::deviceInfoLoaded);
  EXPECT_FALSE(session->errorMessage());
}

// Polls lock-step with the board: each 10 ms tick is taken once the previous answer is in, so
// every query is answered and decoded; requests in between are served on their first attempt.
TEST_F(DeviceSessionOverVirtualPortTest, PollingAt10MsDecodesEveryAnswerAndStarvesNoRequest) {
  startBoard();
  connectAndIdentify();
  session->setSensorPollInterval(10);
  session->startSensorPolling();

  constexpr int kTicks = 300;  // three seconds
  Task<void> calibration;
  std::optional<TimePoint> calibrationStart;
  std::optional<TimePoint> calibrationEnd;
  // Each tick waits up to 5 s of real time for exactly tick samples, then moves the simulated
  // clock on by 10 ms. No poll is therefore due before the previous answer has been decoded.
  for (int tick = 1; tick <= kTicks; ++tick) {
    ASSERT_TRUE(pumpUntil(
        scheduler, [&] { return samples == tick; }, 5s))
        << "tick " << tick;
    // At tick 100 the calibration query starts between two polls; its end is recorded at the first
    // tick it is seen ready.
    if (tick == 100) {
      calibration = session->queryCalibrationData();
      calibration.start();
      calibrationStart = scheduler.now();
    }
    if (calibrationStart && !calibrationEnd && calibration.isReady()) {
      calibrationEnd = scheduler.now();
    }
    // The clock does not move after the last tick, so exactly kTicks polls were due and
    // offsetHistory holds one entry per tick.
    if (tick < kTicks) scheduler.advanceBy(10ms);
  }

  EXPECT_TRUE(session->isPolling());
  EXPECT_FALSE(session->errorMessage());
  EXPECT_EQ(session->offsetHistory().size(), static_cast<std::size_t>(kTicks));
  ASSERT_TRUE(calibrationEnd) << "the calibration query was never answered";
  EXPECT_NO_THROW(calibration.result());
  EXPECT_LT(*calibrationEnd - *calibrationStart, Duration(800ms));  // no retry was needed
  EXPECT_TRUE(session->calibrationData());
}

TEST_F(DeviceSessionOverVirtualPortTest, CalibratesAStraightBoardAndReadsItBack) {
  // A still line wider than the board: every channel sees it.
  startBoard({"--line-speed", "0", "--line-width", "120"});
  connectAndIdentify();
  auto factory = session->queryCalibrationData();
  EXPECT_EQ(runToEnd(factory), "");
  ASSERT_TRUE(session->calibrationData());
  const CalibrationData factoryValues = *session->calibrationData();

  auto white = session->captureWhiteCalibration();
  EXPECT_EQ(runToEnd(white), "");
  auto black = session->captureBlackCalibration();
  EXPECT_EQ(runToEnd(black), "");
  auto save = session->saveCalibrationData();
  EXPECT_EQ(runToEnd(save), "");

  EXPECT_TRUE(session->whiteCaptured());
  EXPECT_TRUE(session->blackCaptured());
  EXPECT_FALSE(session->isSavingCalibration());
  EXPECT_FALSE(session->calibrationErrorMessage());
  // Each capture sends the same first frame, then its own command, then a read of the values.
  // Saving is followed by a read-back, and the whole order is checked exactly.
  const std::vector<std::string> expected{
      "AA 04 00 03 70 BB",    "AA 05 00 02 E0 BB",                          // identity, values
      "AA 01 01 00 21 90 BB", "AA 06 00 02 10 BB",    "AA 05 00 02 E0 BB",  // white
      "AA 01 01 00 21 90 BB", "AA 07 01 00 C1 91 BB", "AA 05 00 02 E0 BB",  // black
      "AA 08 00 06 70 BB",    "AA 05 00 02 E0 BB",                          // save, read-back
  };
  EXPECT_EQ(sentFrames(), expected);

  // The read-back holds the new values, and a fresh read returns the same.
  ASSERT_TRUE(session->calibrationData());
  const CalibrationData saved = *session->calibrationData();
  // The white and black captures must have moved the background away from the factory values.
  EXPECT_NE(saved.background(), factoryValues.background());
  auto reread = session->queryCalibrationData();
  EXPECT_EQ(runToEnd(reread), "");
  EXPECT_EQ(*session->calibrationData(), saved);
}

TEST_F(DeviceSessionOverVirtualPortTest, RestartedBoardIsIdentifiedAgain) {
  startBoard();
  connectAndIdentify();

  auto restart = session->restartDevice();
  EXPECT_EQ(runToEnd(restart), "");
  EXPECT_EQ(session->notice(), DeviceNotice::restartRequested);

  // The session asks by itself until the board is back from its boot silence.
  ASSERT_TRUE(runInRealTime(scheduler,
                            [&] { return session->notice() == DeviceNotice::deviceInfoLoaded; }));
  EXPECT_TRUE(session->deviceInfoReady());
  EXPECT_FALSE(session->errorMessage());
  const std::vector<std::string> sent = sentFrames();
  // Only frames after the restart command are checked.
  const auto restartFrame = std::find(sent.begin(), sent.end(), "AA 10 01 01 B0 55 BB");
  ASSERT_NE(restartFrame, sent.end());
  const std::vector<std::string> afterRestart(restartFrame + 1, sent.end());
  EXPECT_FALSE(afterRestart.empty());
  // After the restart, only identity queries are sent, repeated while the board is silent in its
  // boot; there is at least one.
  EXPECT_EQ(afterRestart, std::vector<std::string>(afterRestart.size(), "AA 04 00 03 70 BB"));
  EXPECT_EQ(session->deviceInfo()->runMode(), DeviceRunMode::normal);
  EXPECT_TRUE(session->isConnected());
}

TEST_F(DeviceSessionOverVirtualPortTest, UnpluggingMidPollResetsTheSession) {
  startBoard();
  connectAndIdentify();
  session->setSensorPollInterval(10);
  session->startSensorPolling();
  ASSERT_TRUE(runInRealTime(scheduler, [&] { return samples >= 20; }));
  ASSERT_TRUE(session->sensorSample());

  // Stopping the board program takes the port's other end away mid-poll.
  board->stop();
  ASSERT_TRUE(runInRealTime(scheduler, [&] { return !session->isConnected(); }));
  EXPECT_EQ(serial->state(), SerialConnectionState::disconnected);
  EXPECT_EQ(serial->errorMessage(), std::optional<std::string>("串口连接已关闭"));
  EXPECT_EQ(session->notice(), DeviceNotice::disconnected);
  EXPECT_FALSE(session->isPolling());
  EXPECT_FALSE(session->sensorSample());
  EXPECT_TRUE(session->offsetHistory().empty());
  EXPECT_FALSE(session->deviceInfo());
  // Nothing is written any more.
  const std::size_t logged = serial->logs().size();
  // 200 ms of simulated time would be twenty polls at 10 ms, yet the log must not grow.
  scheduler.advanceBy(200ms);
  EXPECT_EQ(serial->logs().size(), logged);
}

}  // namespace
}  // namespace vantrel::testing
