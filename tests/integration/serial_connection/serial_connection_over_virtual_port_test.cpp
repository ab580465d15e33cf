/*
 * Runs the connection controller over a virtual serial port through the real transport factory,
 * whose port picker selects this fixture's port by name. Each test spawns the controller's connect
 * on the virtual scheduler and pumps until the state changes, with a VirtualSerialPeer playing a
 * board that answers pings where one is needed. The cases are the ping handshake and its log, ten
 * unanswered pings ending in a timeout, an unplug after connecting, and a port whose device node
 * is gone. TearDown lets the disconnect task finish before calling dispose.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "integration/pick_port_by_name.h"
#include "shared/async/virtual_scheduler.h"
#include "virtual_serial/real_io_pump.h"
#include "virtual_serial/virtual_serial_gtest.h"
#include "virtual_serial/virtual_serial_peer.h"

namespace vantrel {
namespace {

using testing::pumpUntil;
using testing::VirtualSerialPeer;
using testing::VirtualSerialPort;
using State = SerialConnectionState;
using namespace std::chrono_literals;
using testing::pickPort;

class SerialConnectionOverVirtualPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VANTREL_REQUIRE_VIRTUAL_SERIAL();
    port = std::make_unique<VirtualSerialPort>(testing::VirtualSerialPortOptions{"CH340", {}});
    // The picker passes over every other listed port and yields nothing when this port's name is
    // absent.
    auto factory =
        createSerialTransportFactory(scheduler, [name = port->name()](SerialPortListing listPorts) {
          return pickPort(name, std::move(listPorts));
        });
    // The wall clock always returns a default WallClockTime, so the logs do not depend on when the
    // test runs.
    controller = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                              [] { return WallClockTime{}; });
  }

  void TearDown() override {
    if (!controller) return;
    auto disconnect = controller->disconnect();
    disconnect.start();
    pumpUntil(scheduler, [&] { return disconnect.isReady(); });
    controller->dispose();
  }

  void startConnect() {
    // runUntilIdle takes the connect as far as it goes without advancing time, so the later
    // advanceBy calls set the ping timing.
    scheduler.spawn(controller->connect(), "connect");
    scheduler.runUntilIdle();
  }

  VirtualScheduler scheduler;
  std::unique_ptr<VirtualSerialPort> port;
  std::shared_ptr<SerialConnectionController> controller;
};

TEST_F(SerialConnectionOverVirtualPortTest, AnsweringBoardCompletesTheHandshake) {
  VirtualSerialPeer board(port->masterFd(), VirtualSerialPeer::answeringPings());
  startConnect();
  ASSERT_TRUE(pumpUntil(scheduler, [&] { return controller->state() == State::connected; }));
  // Virtual time never moved, so the answer arrived before the first ping's wait expired.
  EXPECT_EQ(scheduler.now(), TimePoint(0));  // answered within the first ping's wait
  EXPECT_EQ(board.received(), Bytes{0xCC});
  const auto logs = controller->logs();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].direction, SerialLogDirection::tx);
  EXPECT_EQ(logs[0].hex, "CC");
  EXPECT_EQ(logs[1].direction, SerialLogDirection::rx);
  EXPECT_EQ(logs[1].hex, "CC");
}

TEST_F(SerialConnectionOverVirtualPortTest, SilentBoardGetsTenPingsThenNoResponse) {
  startConnect();
  // At 4999 ms all ten pings are logged and the controller still waits; the next millisecond
  // reaches 5000 ms, where it gives up.
  scheduler.advanceBy(4999ms);
  EXPECT_EQ(controller->logs().size(), 10u);
  EXPECT_EQ(controller->state(), State::connecting);
  scheduler.advanceBy(1ms);
  // The port is closed before the failure shows; its reader stops on its own thread.
  ASSERT_TRUE(pumpUntil(scheduler, [&] { return controller->state() == State::failed; }));
  EXPECT_EQ(scheduler.now(), TimePoint(5000ms));
  EXPECT_EQ(controller->errorMessage(), "设备无响应");
  // Asks for eleven bytes so an eleventh ping would show; only ten 0xCC bytes reached the port.
  EXPECT_EQ(port->read(11, 500ms), Bytes(10, 0xCC));
}

TEST_F(SerialConnectionOverVirtualPortTest, UnplugWhileConnectedEndsTheLink) {
  {
    VirtualSerialPeer board(port->masterFd(), VirtualSerialPeer::answeringPings());
    startConnect();
    ASSERT_TRUE(pumpUntil(scheduler, [&] { return controller->state() == State::connected; }));
  }
  port->unplug();
  ASSERT_TRUE(pumpUntil(scheduler, [&] { return controller->state() == State::disconnected; }));
  EXPECT_EQ(controller->errorMessage(), "串口连接已关闭");
  EXPECT_EQ(controller->errorUserMessage(), UserMessage("errors.serial.connectionClosed"));
}

TEST_F(SerialConnectionOverVirtualPortTest, BusyOrVanishedPortFailsWithItsName) {
  port->removeDeviceNode();
  startConnect();
  ASSERT_TRUE(pumpUntil(scheduler, [&] { return controller->state() == State::failed; }));
  EXPECT_EQ(controller->errorMessage(), "无法打开串口 " + port->name());
  // This failure carries no user message, unlike the closed connection in the test above.
  EXPECT_FALSE(controller->errorUserMessage());
}

}  // namespace
}  // namespace vantrel
