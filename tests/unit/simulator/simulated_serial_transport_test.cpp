#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "simulator/simulated_serial_transport.h"
#include "simulator/simulated_serial_transport_factory.h"

namespace vantrel::sim {
namespace {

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
