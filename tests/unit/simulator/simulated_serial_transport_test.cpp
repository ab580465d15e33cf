#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/device_session/device_commands.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "simulator/simulated_serial_transport.h"
#include "simulator/simulated_serial_transport_factory.h"
#include "support/run_on_virtual_time.h"

namespace vantrel::sim {
namespace {

namespace dc = device_command;
using testing::runToEnd;

class SimulatedSerialTransportTest : public ::testing::Test {
 protected:
  std::shared_ptr<SimulatedSerialTransport> open() {
    auto transport = std::make_shared<SimulatedSerialTransport>(scheduler, board);
    transport->setDataCallback([this](ByteView chunk) {
      received.push_back({scheduler.now(), Bytes(chunk.begin(), chunk.end())});
    });
    transport->setDisconnectCallback([this] { ++disconnects; });
    auto connecting = transport->connect();
    connecting.start();
    scheduler.runUntilIdle();
    EXPECT_TRUE(connecting.isReady());
    return transport;
  }

  VirtualScheduler scheduler;
  BoardSettings settings;
  std::shared_ptr<SimulatedBoard> board = std::make_shared<SimulatedBoard>(scheduler, settings);
  std::vector<std::pair<TimePoint, Bytes>> received;
  int disconnects = 0;
};

// A board on a line of its own, connected, whose scheduler fires each timer on time or as late as
// the timer allows: for cases that run the same steps both ways.
struct LineToBoard {
  LineToBoard(const BoardSettings& settings, bool late) {
    if (late) clock.fireTimersAsLateAsAllowed();
    board = std::make_shared<SimulatedBoard>(clock, settings);
    transport.emplace(clock, board);
    transport->setDataCallback([this](ByteView chunk) {
      heard.push_back({clock.now(), Bytes(chunk.begin(), chunk.end())});
    });
    runToEnd(clock, transport->connect());
  }

  VirtualScheduler clock;
  std::shared_ptr<SimulatedBoard> board;
  std::optional<SimulatedSerialTransport> transport;
  std::vector<std::pair<TimePoint, Bytes>> heard;
};

TEST_F(SimulatedSerialTransportTest, AWriteCompletesWhenItsBytesHaveLeftAndTheAnswerComesBack) {
  auto transport = open();
  auto writing = transport->write(encodeStandardFrame(4, Bytes{}));
  writing.start();
  scheduler.advanceBy(520us);
  EXPECT_FALSE(writing.isReady());
  scheduler.advanceBy(1us);
  EXPECT_TRUE(writing.isReady());
  scheduler.advanceBy(10ms);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, 521us + 300us + 1215us);
  EXPECT_EQ(received[0].second.size(), 14u);
}

// In real time the board may get a request late, in the pass that hands its answer over, instead
// of on a wake-up of its own. It answers as of the request's arrival all the same.
TEST_F(SimulatedSerialTransportTest, ARequestHandedOverLateIsAnsweredWithTheSameBytesInOnePass) {
  const Bytes query = encodeStandardFrame(dc::kSensorQuery, Bytes{dc::kSensorQueryPayload});
  std::vector<Bytes> answers;
  for (const bool late : {false, true}) {
    LineToBoard line(settings, late);
    auto& [clock, onBoard, transport, heard] = line;
    auto writing = transport->write(query);
    writing.start();
    // The query's 7 bytes arrive by 608 us; the answer leaves 300 us later and takes 2257 us.
    const TimePoint answerArrives = TimePoint(608us + 300us + 2257us);
    // Late, the board gets the query (and the write completes) only once the hand-over's slack
    // of 3 ms has run out, and hands its answer over in that pass.
    const TimePoint handedOver = late ? TimePoint(608us + 3ms) : answerArrives;
    clock.advanceBy(handedOver - clock.now() - 1us);
    EXPECT_EQ(onBoard->bytesReceived(), late ? 0u : 7u);
    EXPECT_EQ(writing.isReady(), !late);
    EXPECT_TRUE(heard.empty());
    clock.advanceBy(1us);
    EXPECT_TRUE(writing.isReady());
    ASSERT_EQ(heard.size(), 1u) << "late " << late;
    EXPECT_EQ(heard[0].first, handedOver);
    answers.push_back(heard[0].second);
    runToEnd(clock, transport->close());
  }
  EXPECT_EQ(answers[0], answers[1]);
}

// Closing the port cuts off what has not yet arrived at the board, however late the hand-over.
TEST_F(SimulatedSerialTransportTest, AClosedPortCutsOffTheBytesNotYetArrivedWhenHandedOverLate) {
  for (const bool late : {false, true}) {
    // 7 bytes that arrive every 87 us: 3 of them by 300 us, all by 1 ms.
    for (const auto& [closeAt, arrived] : {std::pair{300us, 3u}, std::pair{1000us, 7u}}) {
      LineToBoard line(settings, late);
      auto& [clock, onBoard, transport, heard] = line;
      auto writing = transport->write(encodeStandardFrame(dc::kSensorQuery, Bytes{0}));
      writing.start();
      clock.advanceBy(closeAt);
      runToEnd(clock, transport->close());
      EXPECT_EQ(onBoard->bytesReceived(), arrived)
          << "late " << late << ", closed at " << closeAt.count() << " us";
      clock.advanceBy(10ms);
      EXPECT_EQ(onBoard->bytesReceived(), arrived);
      ASSERT_TRUE(writing.isReady());
      // The write failed unless all of it had arrived.
      if (arrived == 7u) {
        EXPECT_NO_THROW(writing.result());
      } else {
        EXPECT_THROW(writing.result(), SerialPortError);
      }
    }
  }
}

// A restart takes the board away for its boot time from the moment its acknowledgement has
// left: what reaches it before the boot ends is lost, what comes after is answered, however
// late the hand-over.
TEST_F(SimulatedSerialTransportTest, ARequestHandedOverLateMeetsTheRestartAsOnTime) {
  for (const bool late : {false, true}) {
    for (const auto& [pingArrives, answered] : {std::pair{-1ms, false}, std::pair{1ms, true}}) {
      LineToBoard line(settings, late);
      auto& [clock, onBoard, transport, heard] = line;
      runToEnd(clock, transport->write(encodeStandardFrame(dc::kSystemAction, Bytes{1})));
      clock.advanceBy(10ms);
      ASSERT_EQ(heard.size(), 1u);
      const TimePoint bootEnds = heard[0].first + settings.timing.bootTime;
      // One byte takes 87 us on the wire.
      clock.advanceBy(bootEnds + pingArrives - 87us - clock.now());
      auto ping = transport->write(Bytes{0xCC});
      ping.start();
      clock.advanceBy(10ms);
      EXPECT_EQ(heard.size(), answered ? 2u : 1u)
          << "late " << late << ", ping " << pingArrives.count() << " ms after the boot";
    }
  }
}

TEST_F(SimulatedSerialTransportTest, AClosedPortHearsNothingWhileTheBoardRunsOn) {
  auto transport = open();
  auto writing = transport->write({0xCC});
  writing.start();
  scheduler.advanceBy(100us);
  auto closing = transport->close();
  closing.start();
  scheduler.advanceBy(5s);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(disconnects, 0);
  EXPECT_EQ(board->power(), SimulatedBoard::Power::running);
  EXPECT_EQ(board->runtimeSeconds(), 5u);
  auto late = transport->write({0xCC});
  late.start();
  EXPECT_THROW(late.result(), SerialPortError);
}

TEST_F(SimulatedSerialTransportTest, AnUnpluggedBoardEndsTheConnectionAndFailsWrites) {
  board->faults().disconnectAfterBytes = 3;
  auto transport = open();
  auto writing = transport->write({0xCC, 0xCC, 0xCC, 0xCC});
  writing.start();
  scheduler.advanceBy(1ms);
  EXPECT_EQ(disconnects, 1);
  ASSERT_TRUE(writing.isReady());
  EXPECT_THROW(writing.result(), SerialPortError);
  EXPECT_EQ(board->power(), SimulatedBoard::Power::off);
  // Two pings made it before the cable came out; their answers were lost with it.
  EXPECT_TRUE(received.empty());
  auto after = transport->write({0xCC});
  after.start();
  EXPECT_THROW(after.result(), SerialPortError);
}

TEST_F(SimulatedSerialTransportTest, PluggingInAgainBootsTheBoard) {
  board->faults().disconnectAfterBytes = 1;
  auto first = open();
  auto writing = first->write({0xCC});
  writing.start();
  scheduler.advanceBy(1ms);
  ASSERT_EQ(board->power(), SimulatedBoard::Power::off);

  auto second = open();
  EXPECT_EQ(board->power(), SimulatedBoard::Power::booting);
  scheduler.advanceBy(500ms);
  auto ping = second->write({0xCC});
  ping.start();
  scheduler.advanceBy(1ms);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].second, Bytes{0xCC});
  EXPECT_EQ(board->runtimeSeconds(), 0u);
}

TEST_F(SimulatedSerialTransportTest, TheConnectionControllerConnectsThroughTheHandshake) {
  auto factory = std::make_shared<SimulatedSerialTransportFactory>(scheduler, board);
  auto controller = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                                 [] { return WallClockTime{}; });
  auto connecting = controller->connect();
  connecting.start();
  scheduler.advanceBy(474us);
  EXPECT_EQ(controller->state(), SerialConnectionState::connected);
  ASSERT_EQ(controller->logs().size(), 2u);
  auto disconnecting = controller->disconnect();
  disconnecting.start();
  scheduler.runUntilIdle();
  controller->dispose();
}

TEST_F(SimulatedSerialTransportTest, TheConnectionControllerSeesTheUnplug) {
  board->faults().disconnectAfterBytes = 2;
  auto factory = std::make_shared<SimulatedSerialTransportFactory>(scheduler, board);
  auto controller = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                                 [] { return WallClockTime{}; });
  auto connecting = controller->connect();
  connecting.start();
  scheduler.advanceBy(1ms);
  ASSERT_EQ(controller->state(), SerialConnectionState::connected);
  auto writing = controller->writeBytes({0xCC});
  writing.start();
  scheduler.advanceBy(1ms);
  EXPECT_NE(controller->state(), SerialConnectionState::connected);
  controller->dispose();
}

}  // namespace
}  // namespace vantrel::sim
