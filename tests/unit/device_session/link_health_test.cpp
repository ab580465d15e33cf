// The link-health figures: the round-trip window on its own, and the session's counts against the
// simulated board with its line faults switched on, on virtual time.
#include "features/device_session/link_health.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_session_controller.h"
#include "features/device_session/link_health_rows.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/wire_timing.h"
#include "support/run_on_virtual_time.h"
#include "support/simulated_board_link.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;

TEST(RoundTripWindowTest, IsEmptyUntilTheFirstAnswer) {
  RoundTripWindow window;
  EXPECT_FALSE(window.last());
  EXPECT_FALSE(window.mean());
  EXPECT_FALSE(window.percentile95());
}

TEST(RoundTripWindowTest, GivesTheLastTheMeanAndTheNearestRank95thPercentile) {
  RoundTripWindow window;
  // 1 ms to 20 ms, in an order that is not sorted.
  for (int i = 0; i < 20; ++i)
    window.add(std::chrono::milliseconds((i * 7) % 20 + 1));
  EXPECT_EQ(window.size(), 20U);
  EXPECT_EQ(*window.last(), 14ms);          // (19 * 7) % 20 + 1
  EXPECT_EQ(*window.mean(), 10500us);       // (1 + ... + 20) / 20
  EXPECT_EQ(*window.percentile95(), 19ms);  // rank ceil(0.95 * 20) = 19
}

TEST(RoundTripWindowTest, KeepsOnlyTheLast200) {
  RoundTripWindow window;
  for (int i = 0; i < 150; ++i)
    window.add(100ms);
  for (int i = 0; i < 200; ++i)
    window.add(1ms);
  EXPECT_EQ(window.size(), RoundTripWindow::kCapacity);
  EXPECT_EQ(*window.mean(), 1ms);
  EXPECT_EQ(*window.percentile95(), 1ms);
}

TEST(LinkHealthRowsTest, ShowWhatWasNotMeasuredAsADashAndGiveItToProgramsAsNull) {
  LinkHealth health;
  health.chosenPollRateHz = 5.0;
  const auto rows = linkHealthRows(health);
  ASSERT_EQ(rows.size(), 14U);
  EXPECT_EQ(rows.front().labelKey, "linkHealth.requestsSent");
  EXPECT_EQ(rows.front().value, "0");
  EXPECT_EQ(rows[10].value, "—");
  EXPECT_EQ(rows.back().value, "— / 5.0 Hz");
  const auto json = linkHealthJson(health);
  EXPECT_TRUE(json.at("roundTripMs").at("p95").is_null());
  EXPECT_TRUE(json.at("pollRateHz").at("achieved").is_null());
  EXPECT_EQ(json.at("pollRateHz").at("chosen"), 5.0);
}

TEST(LinkHealthRowsTest, GiveTimesInMillisecondsAndRatesInHertz) {
  LinkHealth health;
  health.badCrcFrames = 4;
  health.roundTrips.add(1500us);
  health.roundTrips.add(2500us);
  health.chosenPollRateHz = 100.0;
  health.achievedPollRateHz = 97.25;
  const auto rows = linkHealthRows(health);
  EXPECT_EQ(rows[9].labelKey, "linkHealth.badCrcFrames");
  EXPECT_EQ(rows[9].value, "4");
  EXPECT_EQ(rows[10].value, "2.50 ms");
  EXPECT_EQ(rows[11].value, "2.00 ms");
  EXPECT_EQ(rows[12].value, "2.50 ms");
  EXPECT_EQ(rows[13].value, "97.2 / 100.0 Hz");
  const auto json = linkHealthJson(health);
  EXPECT_EQ(json.at("badCrcFrames"), 4);
  EXPECT_EQ(json.at("roundTripMs").at("mean"), 2.0);
  EXPECT_EQ(json.at("roundTripMs").at("answersInWindow"), 2);
  EXPECT_EQ(json.at("pollRateHz").at("achieved"), 97.25);
}

// The application's two controllers on one simulated board.
class LinkHealthOnSimulatedBoardTest : public ::testing::Test {
 protected:
  void start(sim::BoardSettings settings) {
    link.emplace(scheduler, std::move(settings));
    board = link->board;
    serial = link->serial;
    session = link->session;
    runToEnd(scheduler, serial->connect());
    ASSERT_TRUE(advanceUntil(
        scheduler, [this] { return session->deviceInfoReady(); }, 5s));
  }
  void TearDown() override { link.reset(); }

  // Polls every 10 ms for one virtual second: 100 polls whose answers are in by its end (the
  // one written at its last instant is still on its way).
  void pollForOneSecond() {
    session->setSensorPollInterval(10);
    session->startSensorPolling();
    scheduler.advanceBy(1s);
    session->stopSensorPolling();
    scheduler.advanceBy(50ms);
  }

  VirtualScheduler scheduler;
  std::optional<SimulatedBoardLink> link;
  std::shared_ptr<sim::SimulatedBoard> board;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
};

// Answers on the wire. Bytes are counted from the connection on, after the handshake's reply.
constexpr std::uint64_t kInfoAnswer = 8 + 6;
constexpr std::uint64_t kSensorAnswer = 20 + 6;

TEST_F(LinkHealthOnSimulatedBoardTest, ACleanLineCountsEveryAnswerAndItsRoundTrip) {
  start({});
  const LinkHealth identified = session->linkHealth();
  EXPECT_EQ(identified.requestsSent, 1U);
  EXPECT_EQ(identified.answers, 1U);
  EXPECT_EQ(identified.timeouts, 0U);
  EXPECT_EQ(identified.retries, 0U);
  // The query's 6 bytes out, the board's processing time, the answer's 14 bytes back.
  const sim::BoardTiming timing;
  const Duration roundTrip = sim::wireTime(6, timing.baudRate, timing.bitsPerByte) +
                             timing.processingTime +
                             sim::wireTime(kInfoAnswer, timing.baudRate, timing.bitsPerByte);
  EXPECT_EQ(*identified.roundTrips.last(), roundTrip);

  pollForOneSecond();
  const LinkHealth health = session->linkHealth();
  EXPECT_EQ(health.pollsSent, 101U);
  EXPECT_EQ(health.samples, 101U);
  EXPECT_EQ(health.bytesReceived, kInfoAnswer + 101 * kSensorAnswer);
  EXPECT_EQ(health.garbageBytes, 0U);
  EXPECT_EQ(health.badCrcFrames, 0U);
  EXPECT_DOUBLE_EQ(health.chosenPollRateHz, 100.0);
  // Counted up to the stop: 100 samples in the polling second.
  EXPECT_DOUBLE_EQ(*health.achievedPollRateHz, 100.0);
}

TEST_F(LinkHealthOnSimulatedBoardTest, NoiseBeforeEveryAnswerIsCountedAsSkippedBytes) {
  sim::BoardSettings settings;
  settings.faults.noiseBytesBeforeAnswer = 3;
  start(settings);
  pollForOneSecond();
  const LinkHealth health = session->linkHealth();
  EXPECT_EQ(health.samples, 101U);
  EXPECT_EQ(health.bytesReceived, kInfoAnswer + 101 * kSensorAnswer + 102 * 3);
  EXPECT_EQ(health.garbageBytes, 102U * 3);
  EXPECT_EQ(health.badCrcFrames, 0U);
}

TEST_F(LinkHealthOnSimulatedBoardTest, AnswersWithABadCrcAreCountedAndTheirBytesSkipped) {
  sim::BoardSettings settings;
  // Frame answers 3, 6, 9, ...: the identity is answer 1, the polls answers 2 to 102.
  settings.faults.corruptCrcEveryNth = 3;
  start(settings);
  pollForOneSecond();
  const LinkHealth health = session->linkHealth();
  EXPECT_EQ(health.pollsSent, 101U);
  EXPECT_EQ(health.badCrcFrames, 34U);
  EXPECT_EQ(health.samples, 101U - 34);
  EXPECT_EQ(health.garbageBytes, 34U * kSensorAnswer);
  // 67 samples over the polling second.
  EXPECT_DOUBLE_EQ(*health.achievedPollRateHz, 67.0);
}

TEST_F(LinkHealthOnSimulatedBoardTest, ADroppedAnswerCountsATimeOutAndARetry) {
  sim::BoardSettings settings;
  // The identity is answer 1; the second query's first answer is dropped, its retry answered.
  settings.faults.dropEveryNthAnswer = 2;
  start(settings);
  runToEnd(scheduler, session->queryDeviceInfo());
  const LinkHealth health = session->linkHealth();
  EXPECT_EQ(health.requestsSent, 3U);
  EXPECT_EQ(health.answers, 2U);
  EXPECT_EQ(health.timeouts, 1U);
  EXPECT_EQ(health.retries, 1U);
  EXPECT_EQ(health.errorReports, 0U);
  EXPECT_EQ(health.roundTrips.size(), 2U);
}

TEST_F(LinkHealthOnSimulatedBoardTest, AnErrorReportIsCountedAndIsNoAnswer) {
  start({});
  // The white capture takes no payload: the board reports the one it gets as an error.
  auto capture = session->sendProtocolRequest(
      device_command::kWhiteCapture, device_command::answerTo(device_command::kWhiteCapture),
      Bytes{0x01});
  capture.start();
  ASSERT_TRUE(advanceUntil(
      scheduler, [&] { return capture.isReady(); }, 5s));
  const LinkHealth health = session->linkHealth();
  EXPECT_EQ(health.requestsSent, 2U);
  EXPECT_EQ(health.answers, 1U);
  EXPECT_EQ(health.errorReports, 1U);
  EXPECT_EQ(health.timeouts, 0U);
}

TEST_F(LinkHealthOnSimulatedBoardTest, ANewConnectionStartsFromZeroAndADisconnectKeepsTheFigures) {
  start({});
  pollForOneSecond();
  runToEnd(scheduler, serial->disconnect());
  EXPECT_EQ(session->linkHealth().samples, 101U);
  runToEnd(scheduler, serial->connect());
  ASSERT_TRUE(advanceUntil(
      scheduler, [this] { return session->deviceInfoReady(); }, 5s));
  const LinkHealth health = session->linkHealth();
  EXPECT_EQ(health.samples, 0U);
  EXPECT_EQ(health.requestsSent, 1U);
  EXPECT_FALSE(health.achievedPollRateHz);
}

}  // namespace
}  // namespace vantrel::testing
