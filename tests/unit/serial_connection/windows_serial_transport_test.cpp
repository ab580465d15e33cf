/*
 * Drives the Windows serial transport, the port adapter and the transport factory against fake
 * serial bindings, running each asynchronous task to its end on a virtual scheduler. Connecting
 * must open the port with the device configuration, start listening and pass every chunk and write
 * through. Any failure while opening must close the single handle it created and leave the
 * transport disconnected. An end or failure of the input stream counts as one unplug and fires the
 * disconnect callback once, while an explicit close never fires it. The adapter lists ports in the
 * bindings' order, and the factory builds a transport only for the port its picker returns.
 */
#include "features/serial_connection/windows_serial_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/serial_connection/windows_serial_port_adapter.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "support/fake_serial_bindings.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;
using testing::FakeSerialBindings;

// Runs `task` on `scheduler` to its end and rethrows its failure.
template <typename T>
T finish(VirtualScheduler& scheduler, Task<T> task) {
  // A task advances only while the scheduler runs, so runUntilIdle must follow start. result()
  // then returns the value or rethrows the task's exception.
  task.start();
  scheduler.runUntilIdle();
  EXPECT_TRUE(task.isReady());
  return task.result();
}

// Turns a task's exception into its message so failures compare as text. A task that succeeds
// gives "no failure".
std::string failureText(VirtualScheduler& scheduler, Task<void> task) {
  try {
    finish(scheduler, std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

class WindowsSerialTransportTest : public ::testing::Test {
 protected:
  WindowsSerialTransportTest() {
    // The third field is true for COM3 and false for COM4, the port whose connect fails in the
    // first open-failure case.
    bindings->ports = {{"COM3", "CH340", true}, {"COM4", std::nullopt, false}};
    // The view is copied into a Bytes, so the recorded chunk keeps its contents after the callback
    // returns.
    transport.setDataCallback(
        [this](ByteView chunk) { received.emplace_back(chunk.begin(), chunk.end()); });
    transport.setDisconnectCallback([this] { ++disconnects; });
  }

  VirtualScheduler scheduler;
  std::shared_ptr<FakeSerialBindings> bindings = std::make_shared<FakeSerialBindings>();
  WindowsSerialTransport transport{"COM3", bindings};
  std::vector<Bytes> received;
  int disconnects = 0;
};

TEST_F(WindowsSerialTransportTest, ConnectOpensWithTheDeviceConfigAndDeliversChunks) {
  finish(scheduler, transport.connect());
  ASSERT_EQ(bindings->handles().size(), 1u);
  auto& handle = *bindings->handles()[0];
  EXPECT_EQ(handle.openedWith, kDeviceSerialPortConfig);
  EXPECT_TRUE(handle.listening);
  handle.deliver({0x01, 0x02});
  handle.deliver({0x03});
  // Each delivered chunk reaches the data callback as its own entry, without being merged with the
  // next.
  EXPECT_THAT(received, ElementsAre(Bytes{0x01, 0x02}, Bytes{0x03}));

  finish(scheduler, transport.write({0xCC}));
  // An empty write still reaches the handle instead of being skipped.
  finish(scheduler, transport.write({}));
  EXPECT_THAT(handle.writes, ElementsAre(Bytes{0xCC}, Bytes{}));
}

TEST_F(WindowsSerialTransportTest, OpenFailuresCloseTheHandleAndPropagate) {
  struct Case {
    std::string port;
    std::function<void()> script;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"COM4", [] {}, "无法打开串口 COM4"},
      {"COM3",
       [this] {
         // The error's message and number are joined, so this surfaces as "OS Error: Bad, errno =
         // 22".
         bindings->openErrors["COM3"] = std::make_exception_ptr(SerialPortError("Bad", 22));
       },
       "OS Error: Bad, errno = 22"},
      {"COM3",
       [this] {
         bindings->listenErrors["COM3"] = std::make_exception_ptr(StateError("no reader"));
       },
       "no reader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Fresh bindings per case keep handle counts and injected errors from leaking between cases.
    // They must be in place before script() runs, because the scripts reach the bindings member
    // through this.
    bindings = std::make_shared<FakeSerialBindings>();
    bindings->ports = {{"COM3", "CH340", true}, {"COM4", std::nullopt, false}};
    c.script();
    WindowsSerialTransport failing(c.port, bindings);
    EXPECT_EQ(failureText(scheduler, failing.connect()), c.expected);
    ASSERT_EQ(bindings->handles().size(), 1u);
    // Whether opening or listening fails, the one handle is closed exactly once, and a later write
    // fails with "串口未连接".
    EXPECT_EQ(bindings->handles()[0]->closeCount, 1);
    EXPECT_FALSE(failing.isConnected());
    EXPECT_EQ(failureText(scheduler, failing.write({0x01})), "串口未连接");
  }
}

TEST_F(WindowsSerialTransportTest, MissingPortFailsFromOpenPort) {
  // This error comes from openPort itself before any handle exists, so no handle is left to close.
  bindings->openPortErrors["COM9"] = std::make_exception_ptr(StateError("无法打开串口 COM9"));
  WindowsSerialTransport missing("COM9", bindings);
  EXPECT_EQ(failureText(scheduler, missing.connect()), "无法打开串口 COM9");
  EXPECT_TRUE(bindings->handles().empty());
}

TEST_F(WindowsSerialTransportTest, CloseNeverCallsTheDisconnectCallback) {
  finish(scheduler, transport.connect());
  auto handle = bindings->handles()[0];
  finish(scheduler, transport.close());
  EXPECT_EQ(handle->cancelCount, 1);
  EXPECT_EQ(handle->closeCount, 1);
  handle->listening = true;  // a late end of the stream after closing
  handle->end();
  EXPECT_EQ(disconnects, 0);
  EXPECT_EQ(failureText(scheduler, transport.write({0x01})), "串口未连接");
  finish(scheduler, transport.close());  // closing twice is harmless
  EXPECT_EQ(handle->closeCount, 1);
}

TEST_F(WindowsSerialTransportTest, UnplugCallsDisconnectOnceEvenWhenTheStreamFailsAndEnds) {
  finish(scheduler, transport.connect());
  auto handle = bindings->handles()[0];
  // A failure followed by an end of stream is still one unplug, and the transport closes the
  // handle itself without a close call.
  handle->fail(std::make_exception_ptr(SerialPortError("Input/output error", 5)));
  handle->listening = true;
  handle->end();
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(handle->closeCount, 1);
  EXPECT_FALSE(transport.isConnected());
  finish(scheduler, transport.close());
  EXPECT_EQ(disconnects, 1);
}

TEST_F(WindowsSerialTransportTest, EndOfStreamAloneIsAnUnplugToo) {
  finish(scheduler, transport.connect());
  // An end of stream with no failure before it also fires the disconnect callback.
  bindings->handles()[0]->end();
  EXPECT_EQ(disconnects, 1);
}

TEST_F(WindowsSerialTransportTest, WriteFailuresPropagate) {
  finish(scheduler, transport.connect());
  bindings->writeErrors["COM3"] = std::make_exception_ptr(StateError("串口写入不完整"));
  EXPECT_EQ(failureText(scheduler, transport.write({0x01, 0x02})), "串口写入不完整");
}

TEST(WindowsSerialPortAdapterTest, ListsPortsInOrderAndClosesEveryHandle) {
  auto bindings = std::make_shared<FakeSerialBindings>();
  bindings->ports = {{"COM3", "  USB-SERIAL CH340 ", true}, {"COM1", std::nullopt, true}};
  WindowsSerialPortAdapter adapter(bindings);
  // Ports keep the bindings' order, not sorted order, and descriptions stay untrimmed; trimming
  // happens only in displayName.
  EXPECT_THAT(adapter.listPorts(), ElementsAre(SerialPortDescriptor{"COM3", "  USB-SERIAL CH340 "},
                                               SerialPortDescriptor{"COM1", std::nullopt}));
  ASSERT_EQ(bindings->handles().size(), 2u);
  for (const auto& handle : bindings->handles()) {
    EXPECT_EQ(handle->closeCount, 1);
    EXPECT_FALSE(handle->openedWith);  // descriptions are read without opening the device
  }
}

TEST(WindowsSerialPortAdapterTest, FailuresEndTheListingAfterClosingTheHandle) {
  auto bindings = std::make_shared<FakeSerialBindings>();
  bindings->ports = {{"COM1", std::nullopt, true}, {"COM3", "x", true}, {"COM5", "y", true}};
  // COM3 is the second port, so listing stops there. Handles exist for COM1 and COM3 only, COM5 is
  // never reached, and the failing COM3 handle is still closed.
  bindings->descriptionErrors["COM3"] = std::make_exception_ptr(std::bad_alloc());
  WindowsSerialPortAdapter adapter(bindings);
  EXPECT_THROW(adapter.listPorts(), std::bad_alloc);
  ASSERT_EQ(bindings->handles().size(), 2u);
  EXPECT_EQ(bindings->handles()[1]->closeCount, 1);

  bindings->listError = std::make_exception_ptr(SerialPortError("Permission denied", 13));
  EXPECT_THROW(adapter.listPorts(), SerialPortError);
}

class WindowsSerialTransportFactoryTest : public ::testing::Test {
 protected:
  std::shared_ptr<WindowsSerialTransportFactory> makeFactory(SerialPortPicker picker) {
    bindings->ports = {{"COM3", "CH340", true}};
    // The last argument supplies the bindings for each transport the factory builds, reading the
    // member when it is called.
    return std::make_shared<WindowsSerialTransportFactory>(
        std::move(picker), std::make_shared<WindowsSerialPortAdapter>(bindings),
        [this] { return bindings; });
  }

  VirtualScheduler scheduler;
  std::shared_ptr<FakeSerialBindings> bindings = std::make_shared<FakeSerialBindings>();
};

// A picker that lists the ports and takes the one named `choice` (none: the user cancels).
Task<std::optional<SerialPortDescriptor>> pickByName(std::optional<std::string> choice,
                                                     SerialPortListing listPorts) {
  // Listing happens only when the picker awaits it, so a picker that never lists opens no handle.
  const std::vector<SerialPortDescriptor> ports = co_await listPorts();
  for (const SerialPortDescriptor& port : ports) {
    // A name that matches no port, or no name at all, falls through to nullopt, the same result as
    // a cancel.
    if (choice && port.name == *choice) co_return port;
  }
  co_return std::nullopt;
}

TEST_F(WindowsSerialTransportFactoryTest, WithoutPickerThereIsNoTransport) {
  auto factory = makeFactory(nullptr);
  EXPECT_FALSE(factory->hasPortPicker());
  // Without a picker, requestTransport completes with a null transport instead of failing.
  EXPECT_EQ(finish(scheduler, factory->requestTransport()), nullptr);
}

TEST_F(WindowsSerialTransportFactoryTest, PickedPortGivesAnUnconnectedTransport) {
  auto factory = makeFactory(
      [](SerialPortListing listPorts) { return pickByName("COM3", std::move(listPorts)); });
  EXPECT_TRUE(factory->hasPortPicker());
  auto transport = finish(scheduler, factory->requestTransport());
  // The factory returns the generic transport type, and the cast checks that it is the Windows
  // one.
  auto* windows = dynamic_cast<WindowsSerialTransport*>(transport.get());
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->portName(), "COM3");
  EXPECT_FALSE(windows->isConnected());
  ASSERT_EQ(bindings->handles().size(), 1u);  // the listing's, closed again
  EXPECT_EQ(bindings->handles()[0]->closeCount, 1);
}

TEST_F(WindowsSerialTransportFactoryTest, CancelledPickerTouchesNoPort) {
  auto factory = makeFactory([](SerialPortListing) -> Task<std::optional<SerialPortDescriptor>> {
    co_return std::nullopt;
  });
  EXPECT_EQ(finish(scheduler, factory->requestTransport()), nullptr);
  EXPECT_TRUE(bindings->handles().empty());
}

// A picker whose listing fails: it keeps the failure's text and gives no port.
Task<std::optional<SerialPortDescriptor>> recordListingFailure(SerialPortListing listPorts,
                                                               std::string* failure) {
  // Only SerialPortError is caught here; any other exception would leave the picker and fail
  // requestTransport.
  try {
    co_await listPorts();
  } catch (const SerialPortError& e) {
    *failure = e.what();
  }
  co_return std::nullopt;
}

TEST_F(WindowsSerialTransportFactoryTest, ListingFailureReachesThePicker) {
  std::string seen;
  auto factory = makeFactory([&seen](SerialPortListing listPorts) {
    return recordListingFailure(std::move(listPorts), &seen);
  });
  // With an empty message the text drops the message part, giving "OS Error: errno = 13".
  bindings->listError = std::make_exception_ptr(SerialPortError("", 13));
  EXPECT_EQ(finish(scheduler, factory->requestTransport()), nullptr);
  EXPECT_EQ(seen, "OS Error: errno = 13");
}

}  // namespace
}  // namespace vantrel
