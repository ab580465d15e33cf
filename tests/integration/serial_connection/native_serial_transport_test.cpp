/*
 * Drives the transport and its native bindings against a virtual serial port, the device end of
 * which is opened like a real adapter. Each test gets a fresh port and transport from SetUp, whose
 * callbacks collect the received bytes and count data chunks and disconnect reports. The
 * transport's tasks run by pumping the virtual scheduler until they finish. The tests cover the
 * line settings applied on connect, byte order in both directions, how a vanished port fails to
 * open, a silent close versus an unplug reported once, and releasing the port when the transport
 * is dropped. TearDown closes any transport still left.
 */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "features/serial_connection/native_serial_port_bindings.h"
#include "features/serial_connection/windows_serial_transport.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "virtual_serial/real_io_pump.h"
#include "virtual_serial/virtual_serial_gtest.h"

namespace vantrel {
namespace {

using testing::pumpUntil;
using testing::VirtualSerialPort;
using namespace std::chrono_literals;

class NativeSerialTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VANTREL_REQUIRE_VIRTUAL_SERIAL();
    port = std::make_unique<VirtualSerialPort>(testing::VirtualSerialPortOptions{"CH340", {}});
    transport = std::make_shared<WindowsSerialTransport>(
        port->name(), std::make_shared<NativeSerialPortBindings>(scheduler));
    // Chunks are appended in arrival order, so `received` holds the whole stream, and `chunks`
    // counts callback calls, not bytes.
    transport->setDataCallback([this](ByteView chunk) {
      received.insert(received.end(), chunk.begin(), chunk.end());
      ++chunks;
    });
    transport->setDisconnectCallback([this] { ++disconnects; });
  }

  void TearDown() override {
    if (transport) run(transport->close());
  }

  // Runs `task` to its end, pumping what the port's reader posts meanwhile.
  void run(Task<void> task) {
    task.start();
    // The port's reader hands its data over through the scheduler, so the task can only finish
    // while pumping; result() then rethrows any failure of the task.
    ASSERT_TRUE(pumpUntil(scheduler, [&] { return task.isReady(); }));
    task.result();
  }

  // Returns the exception text of a failing task, or "no failure", so a task that succeeds still
  // gives a string to compare.
  std::string failureOf(Task<void> task) {
    try {
      run(std::move(task));
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no failure";
  }

  VirtualScheduler scheduler;
  std::unique_ptr<VirtualSerialPort> port;
  std::shared_ptr<WindowsSerialTransport> transport;
  Bytes received;
  int chunks = 0;
  int disconnects = 0;
};

TEST_F(NativeSerialTransportTest, OpensAt115200EightNoneOneThenWritesAndReads) {
  run(transport->connect());

  // Opens the device a second time only to read back the termios settings the transport left on
  // it, then closes it again.
  const int slave = ::open(port->name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios settings{};
  ASSERT_EQ(tcgetattr(slave, &settings), 0);
  ::close(slave);
  EXPECT_EQ(cfgetospeed(&settings), B115200);
  EXPECT_EQ(cfgetispeed(&settings), B115200);
  EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(settings.c_cflag & PARENB);
  EXPECT_FALSE(settings.c_cflag & CSTOPB);
  EXPECT_FALSE(settings.c_cflag & CRTSCTS);
  EXPECT_FALSE(settings.c_iflag & (IXON | IXOFF));

  run(transport->write({0x01, 0xCC, 0x0A, 0xFF}));
  run(transport->write({}));  // zero bytes succeed and send nothing
  // Asks for five bytes although four were written, so a stray byte from the empty write would
  // show up here.
  EXPECT_EQ(port->read(5, 1s), (Bytes{0x01, 0xCC, 0x0A, 0xFF}));

  port->write(Bytes{0xAA, 0x55, 0x0D});
  ASSERT_TRUE(pumpUntil(scheduler, [&] { return received.size() == 3; }));
  EXPECT_EQ(received, (Bytes{0xAA, 0x55, 0x0D}));
}

TEST_F(NativeSerialTransportTest, ChunksArriveInOrder) {
  run(transport->connect());
  Bytes sent;
  // i * 7 is truncated to a byte, so the 2000 bytes take varied values and a lost or reordered
  // chunk changes the comparison.
  for (int i = 0; i < 2000; ++i)
    sent.push_back(static_cast<std::uint8_t>(i * 7));
  for (std::size_t at = 0; at < sent.size(); at += 100) {
    // Twenty writes of 100 bytes each; the transport may merge them, so only at least one callback
    // is required.
    port->write(ByteView(sent).subspan(at, 100));
  }
  ASSERT_TRUE(pumpUntil(scheduler, [&] { return received.size() >= sent.size(); }));
  EXPECT_EQ(received, sent);
  EXPECT_GE(chunks, 1);
}

TEST_F(NativeSerialTransportTest, VanishedPortCannotBeOpened) {
  struct Case {
    const char* what;
    void (VirtualSerialPort::*vanish)();
  };
  // Each case builds its own port and transport, and the port vanishes between building the
  // transport and connecting it.
  for (const Case& c : {Case{"unplugged", &VirtualSerialPort::unplug},
                        Case{"device node gone", &VirtualSerialPort::removeDeviceNode}}) {
    SCOPED_TRACE(c.what);
    port = std::make_unique<VirtualSerialPort>();
    WindowsSerialTransport vanished(port->name(),
                                    std::make_shared<NativeSerialPortBindings>(scheduler));
    ((*port).*c.vanish)();
    EXPECT_EQ(failureOf(vanished.connect()), "无法打开串口 " + port->name());
    EXPECT_FALSE(vanished.isConnected());
  }
}

TEST_F(NativeSerialTransportTest, CloseNeverCallsTheDisconnectCallback) {
  run(transport->connect());
  run(transport->close());
  EXPECT_FALSE(transport->isConnected());
  port->write(Bytes{0x01});
  // The 600 ms outlasts one reader wait, so a late read or a disconnect report would have had time
  // to arrive.
  pumpUntil(
      scheduler, [] { return false; }, 600ms);  // longer than one reader wait
  EXPECT_EQ(disconnects, 0);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(failureOf(transport->write({0x01})), "串口未连接");
}

TEST_F(NativeSerialTransportTest, UnplugCallsTheDisconnectCallbackExactlyOnce) {
  run(transport->connect());
  port->unplug();
  ASSERT_TRUE(pumpUntil(scheduler, [&] { return disconnects > 0; }));
  // Keeps pumping after the first report to catch a second one; the close afterwards must not
  // report again either.
  pumpUntil(
      scheduler, [] { return false; }, 600ms);
  EXPECT_EQ(disconnects, 1);
  EXPECT_FALSE(transport->isConnected());
  EXPECT_EQ(failureOf(transport->write({0x01})), "串口未连接");
  run(transport->close());
  EXPECT_EQ(disconnects, 1);
}

TEST_F(NativeSerialTransportTest, DroppingAnOpenTransportReleasesThePort) {
  run(transport->connect());
  // Destroying the only reference must release the device, or the second connect below could not
  // open it.
  transport.reset();
  // The port is free again: a new transport opens it.
  transport = std::make_shared<WindowsSerialTransport>(
      port->name(), std::make_shared<NativeSerialPortBindings>(scheduler));
  run(transport->connect());
  EXPECT_TRUE(transport->isConnected());
}

}  // namespace
}  // namespace vantrel
