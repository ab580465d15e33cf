/*
 * Tests SerialConnectionController's connect handshake, failure mapping, disconnect and dispose,
 * byte logging and byte listeners, all on a VirtualScheduler where time moves only when a test
 * advances it. The fake factory either opens a picker that the test settles with pick, cancelPick
 * or failPick, or returns a transport queued beforehand. Fake transports record each write with
 * its scheduler time and can answer pings, hold or fail their open, fail writes and unplug. Tests
 * spawn controller tasks, run or advance the scheduler, then check state(), the error fields, logs
 * and the state snapshots pushed into notifications. Log timestamps come from the fixture's
 * wallTime, which only the test moves, apart from scheduler time.
 */
#include "features/serial_connection/serial_connection_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/serial_connection/port_access_hint.h"
#include "features/serial_connection/serial_connection_errors.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "support/error_capture.h"
#include "support/fake_serial_transport.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;
using testing::ErrorCapture;
using testing::FakeSerialTransport;
using testing::FakeSerialTransportFactory;
using State = SerialConnectionState;

// Fixed wall-clock start so that log entries compare exactly; it changes only when a test moves
// wallTime by hand.
const WallClockTime kWallTime{std::chrono::seconds(1'700'000'000)};

class SerialConnectionControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { recreate(true); }

  // Disposes the old controller before replacing it, so its link and tasks don't run beside the
  // new one. It also clears notifications and subscribes again, so each case of a table test sees
  // only its own changes. The listener reads state() when it is called, so notifications holds a
  // snapshot per notification.
  void recreate(bool hasPortPicker) {
    if (controller) controller->dispose();
    factory = std::make_shared<FakeSerialTransportFactory>(scheduler, hasPortPicker);
    controller = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                              [this] { return wallTime; });
    notifications.clear();
    subscription = controller->subscribe([this] { notifications.push_back(controller->state()); });
  }

  // Also disposes a controller that recreate put in place, so no link of any test stays open past
  // its end.
  void TearDown() override { controller->dispose(); }

  std::shared_ptr<FakeSerialTransport> makeTransport() {
    return std::make_shared<FakeSerialTransport>(scheduler);
  }

  // connect() is a lazy task, so it has to be spawned. runUntilIdle runs it until it waits on the
  // picker, a held open or a timer, and never moves virtual time.
  void startConnect() {
    scheduler.spawn(controller->connect(), "connect");
    scheduler.runUntilIdle();
  }

  // Connects through an answering device and returns its transport.
  std::shared_ptr<FakeSerialTransport> connectAnswering() {
    // With no delay the ping is answered at once, so the handshake ends inside runUntilIdle with
    // no time advance. The EXPECT reports a failure but lets the test go on.
    auto transport = makeTransport();
    transport->answerPings();
    factory->queueTransport(transport);
    startConnect();
    EXPECT_EQ(controller->state(), State::connected);
    return transport;
  }

  void disconnect() {
    scheduler.spawn(controller->disconnect(), "disconnect");
    scheduler.runUntilIdle();
  }

  // Declared first, so it is destroyed after the factory and controller that were built with it.
  VirtualScheduler scheduler;
  WallClockTime wallTime = kWallTime;
  std::shared_ptr<FakeSerialTransportFactory> factory;
  std::shared_ptr<SerialConnectionController> controller;
  std::vector<State> notifications;
  // Declared last, so the state subscription ends before the controller it listens to is
  // destroyed.
  ListenerSubscription subscription;
};

// Each task has to hold the controller through shared ownership until the task object itself is
// gone, even once it has finished.
TEST_F(SerialConnectionControllerTest, ATaskAloneKeepsItsControllerAliveUntilItEnds) {
  using Operation = std::function<Task<void>(SerialConnectionController&)>;
  const std::vector<std::pair<std::string, Operation>> operations = {
      {"connect",
       [this](SerialConnectionController& c) {
         // A queued answering transport lets connect finish within runUntilIdle, so the task can
         // be checked as ready.
         auto transport = makeTransport();
         transport->answerPings();
         factory->queueTransport(transport);
         return c.connect();
       }},
      {"disconnect", [](SerialConnectionController& c) { return c.disconnect(); }},
      {"writeBytes", [](SerialConnectionController& c) { return c.writeBytes({0x01}); }},
      {"sendPing", [](SerialConnectionController& c) { return c.sendPing(); }},
  };
  for (const auto& [name, operation] : operations) {
    auto owner = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                              [this] { return wallTime; });
    const std::weak_ptr<SerialConnectionController> watch = owner;
    Task<void> task = operation(*owner);
    // From here on, the unstarted task is the controller's only owner.
    owner.reset();  // the task is made but has not run yet
    EXPECT_FALSE(watch.expired()) << name;
    task.start();
    scheduler.runUntilIdle();
    ASSERT_TRUE(task.isReady()) << name;
    EXPECT_FALSE(watch.expired()) << name << ": the finished task still holds it";
    // Replacing the task destroys the finished one, which drops the last reference.
    task = Task<void>();
    EXPECT_TRUE(watch.expired()) << name;
  }
}

TEST_F(SerialConnectionControllerTest, StartsDisconnectedWithDefaults) {
  EXPECT_EQ(controller->state(), State::disconnected);
  EXPECT_FALSE(controller->errorMessage());
  EXPECT_FALSE(controller->errorUserMessage());
  EXPECT_TRUE(controller->logs().empty());
  // 10 attempts at 500 ms each give the 5 s handshake budget that the silent-device test measures.
  EXPECT_EQ(controller->pingTimeout(), Duration(500ms));
  EXPECT_EQ(controller->pingAttempts(), 10);
}

TEST_F(SerialConnectionControllerTest, FirstPingAnsweredConnectsAndLogsBothDirections) {
  startConnect();
  EXPECT_EQ(controller->state(), State::connecting);
  EXPECT_TRUE(factory->isPickerOpen());

  auto transport = makeTransport();
  transport->answerPings(3ms);
  factory->pick(transport);
  scheduler.runUntilIdle();
  // The port is open, but the reply is delayed by 3 ms, so the handshake is still waiting.
  EXPECT_EQ(transport->connectCount(), 1);
  EXPECT_EQ(controller->state(), State::connecting);

  // Wall time jumps 2 s before the reply, so the rx entry is stamped later than the tx entry. The
  // ping itself was written at scheduler time 0.
  wallTime += std::chrono::seconds(2);
  scheduler.advanceBy(3ms);
  EXPECT_EQ(controller->state(), State::connected);
  EXPECT_FALSE(controller->errorMessage());
  ASSERT_EQ(transport->writes().size(), 1u);
  EXPECT_EQ(transport->writes()[0].bytes, Bytes{0xCC});
  EXPECT_EQ(transport->writes()[0].at, TimePoint(0ms));
  EXPECT_THAT(controller->logs(),
              ElementsAre(SerialLogEntry{SerialLogDirection::tx, "CC", kWallTime},
                          SerialLogEntry{SerialLogDirection::rx, "CC",
                                         kWallTime + std::chrono::seconds(2)}));
  // connecting, one per log entry, connected.
  EXPECT_THAT(notifications, ElementsAre(State::connecting, State::connecting, State::connecting,
                                         State::connected));
  // Nothing of the handshake is left armed.
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
}

// Pings go out at 0, 500, …, 4500 ms, and the tenth wait ends at 10 × 500 = 5000 ms. So the state
// is still connecting at 4999 ms and failed at 5000 ms.
TEST_F(SerialConnectionControllerTest, SilentDeviceGetsTenPings500msApartThenFails) {
  auto transport = makeTransport();
  factory->queueTransport(transport);
  startConnect();

  scheduler.advanceBy(4999ms);
  EXPECT_EQ(controller->state(), State::connecting);
  scheduler.advanceBy(1ms);
  EXPECT_EQ(controller->state(), State::failed);
  EXPECT_EQ(controller->errorMessage(), "设备无响应");
  EXPECT_EQ(controller->errorUserMessage(), UserMessage("errors.serial.noResponse"));

  std::vector<TimePoint> pingTimes;
  for (const auto& write : transport->writes()) {
    EXPECT_EQ(write.bytes, Bytes{0xCC});
    pingTimes.push_back(write.at);
  }
  std::vector<TimePoint> expected;
  for (int i = 0; i < 10; ++i)
    expected.push_back(TimePoint(i * 500ms));
  EXPECT_EQ(pingTimes, expected);
  // Failing closes the transport exactly once and removes its data callback.
  EXPECT_EQ(transport->closeCount(), 1);
  EXPECT_FALSE(transport->hasDataCallback());
  // Ten more seconds with no new write shows that no ping timer outlived the failure.
  scheduler.advanceBy(10s);
  EXPECT_EQ(transport->writes().size(), 10u);
}

// A reply counts if 0xCC appears anywhere in the chunk. Chunks without it, even an empty one, are
// still logged as rx.
TEST_F(SerialConnectionControllerTest, AnyChunkHoldingCcAnswersThePing) {
  struct Case {
    Bytes chunk;
    State expected;
  };
  const std::vector<Case> cases = {
      {{0xAA, 0xCC, 0x01}, State::connected},
      {{0xCC, 0xCC}, State::connected},
      {{0xAA, 0x01, 0xBB}, State::connecting},
      {{}, State::connecting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(formatSerialHex(c.chunk));
    // A fresh controller per case, so one case's connection or logs cannot leak into the next.
    recreate(true);
    auto transport = makeTransport();
    factory->queueTransport(transport);
    startConnect();
    // 100 ms lies inside the first 500 ms wait, so only one ping has gone out when the chunk
    // arrives.
    scheduler.advanceBy(100ms);
    transport->receive(c.chunk);
    scheduler.runUntilIdle();
    EXPECT_EQ(controller->state(), c.expected);
    EXPECT_EQ(controller->logs().back(),
              (SerialLogEntry{SerialLogDirection::rx, formatSerialHex(c.chunk), kWallTime}));
  }
}

// The reply to the ping sent at 0 ms arrives at 700 ms, after the second ping at 500 ms. The
// controller still accepts it, so replies are not matched to the newest ping. The third ping, due
// at 1000 ms, is never sent.
TEST_F(SerialConnectionControllerTest, LateAnswerToAnEarlierPingStillCounts) {
  auto transport = makeTransport();
  transport->answerPings(700ms);  // answers each ping after the 500 ms wait ran out
  factory->queueTransport(transport);
  startConnect();
  scheduler.advanceBy(700ms);
  EXPECT_EQ(controller->state(), State::connected);
  EXPECT_EQ(transport->writes().size(), 2u);
}

// The first attempt fails only to leave an error behind, which the next attempt must clear.
// Cancelling the picker then counts as giving up, not as a failure.
TEST_F(SerialConnectionControllerTest, CancelledPickerLeavesDisconnectedWithoutError) {
  auto failed = makeTransport();
  failed->failConnectWith(std::make_exception_ptr(StateError("无法打开串口 COM3")));
  factory->queueTransport(failed);
  startConnect();
  EXPECT_EQ(controller->state(), State::failed);
  ASSERT_TRUE(controller->errorMessage());

  startConnect();
  EXPECT_TRUE(factory->isPickerOpen());
  EXPECT_FALSE(controller->errorMessage());  // cleared when the attempt starts
  factory->cancelPick();
  scheduler.runUntilIdle();
  EXPECT_EQ(controller->state(), State::disconnected);
  EXPECT_FALSE(controller->errorMessage());
  EXPECT_FALSE(controller->errorUserMessage());
  EXPECT_EQ(notifications.back(), State::disconnected);
}

// A pick that arrives after disconnect must neither open nor ping the port; it is closed unopened.
// The notifications show that it caused no state change.
TEST_F(SerialConnectionControllerTest, DisconnectWhilePickingThenLatePickClosesTheUnopenedPort) {
  startConnect();
  ASSERT_TRUE(factory->isPickerOpen());
  disconnect();
  EXPECT_EQ(controller->state(), State::disconnected);

  auto late = makeTransport();
  factory->pick(late);
  scheduler.advanceBy(5s);
  EXPECT_EQ(controller->state(), State::disconnected);
  EXPECT_EQ(late->connectCount(), 0);
  EXPECT_EQ(late->closeCount(), 1);
  EXPECT_TRUE(late->writes().empty());
  EXPECT_THAT(notifications, ElementsAre(State::connecting, State::disconnected));
}

TEST_F(SerialConnectionControllerTest, DisconnectWhileOpeningClosesTheLateOpenedPort) {
  auto transport = makeTransport();
  // holdConnect keeps the open pending, so disconnect lands while the port is being opened.
  transport->holdConnect();
  transport->answerPings();
  factory->queueTransport(transport);
  startConnect();
  disconnect();
  // Once released, the open completes late. The controller must close the port without sending a
  // ping or setting an error.
  transport->releaseConnect();
  scheduler.advanceBy(5s);
  EXPECT_EQ(controller->state(), State::disconnected);
  EXPECT_TRUE(transport->writes().empty());
  EXPECT_FALSE(transport->isOpen());
  EXPECT_FALSE(controller->errorMessage());
}

// The stale attempt's open is released at 100 ms and fails, while the current attempt waits for
// its 300 ms reply. The stale failure must not touch the state or the error. At 100 + 200 = 300 ms
// the reply arrives, with only the one ping at 0 ms written.
TEST_F(SerialConnectionControllerTest, StaleAttemptFailingLateLeavesTheCurrentHandshakeAlone) {
  auto stale = makeTransport();
  stale->holdConnect();
  stale->failConnectWith(std::make_exception_ptr(StateError("无法打开串口 COM3")));
  factory->queueTransport(stale);
  startConnect();
  disconnect();

  auto current = makeTransport();
  current->answerPings(300ms);
  factory->queueTransport(current);
  startConnect();
  scheduler.advanceBy(100ms);
  stale->releaseConnect();  // the old port's open fails while the new ping waits
  scheduler.advanceBy(200ms);

  EXPECT_EQ(controller->state(), State::connected);
  EXPECT_FALSE(controller->errorMessage());
  EXPECT_EQ(current->writes().size(), 1u);
}

// Unplugging a live link ends in disconnected but keeps the connection-closed error, until the
// next connect clears it.
TEST_F(SerialConnectionControllerTest, UnplugWhileConnectedReportsClosedUntilNextConnect) {
  auto transport = connectAnswering();
  transport->unplug();
  EXPECT_EQ(controller->state(), State::disconnected);
  EXPECT_EQ(controller->errorMessage(), "串口连接已关闭");
  EXPECT_EQ(controller->errorUserMessage(), UserMessage("errors.serial.connectionClosed"));

  startConnect();
  // No transport is queued, so the new attempt stays connecting with the picker open.
  EXPECT_EQ(controller->state(), State::connecting);
  EXPECT_FALSE(controller->errorMessage());
  EXPECT_FALSE(controller->errorUserMessage());
}

// An unplug at 200 ms, during the first wait, stops the pings. Only the ping at 0 ms is written
// and the attempt ends disconnected, not failed.
TEST_F(SerialConnectionControllerTest, UnplugDuringHandshakeEndsDisconnectedNotFailed) {
  auto transport = makeTransport();
  factory->queueTransport(transport);
  startConnect();
  scheduler.advanceBy(200ms);
  transport->unplug();
  scheduler.advanceBy(10s);
  EXPECT_EQ(controller->state(), State::disconnected);
  EXPECT_EQ(controller->errorMessage(), "串口连接已关闭");
  EXPECT_EQ(transport->writes().size(), 1u);
}

// A StateError keeps its own text and has no user message, except for the connection-closed text,
// which gets its key. A TimeoutError's text is replaced whatever it says. A SerialPortError is
// formatted with its text and errno. A plain permission SerialPortError gets no hint; only
// PortAccessDeniedError adds one.
TEST_F(SerialConnectionControllerTest, FailuresMapToFallbackTextAndUserMessage) {
  struct Case {
    std::exception_ptr error;
    std::string message;
    std::optional<UserMessage> userMessage;
    std::optional<UserMessage> hint = std::nullopt;
  };
  const std::vector<Case> cases = {
      {std::make_exception_ptr(StateError("无法打开串口 COM3")), "无法打开串口 COM3", std::nullopt},
      {std::make_exception_ptr(StateError(kSerialConnectionClosed)), "串口连接已关闭",
       UserMessage("errors.serial.connectionClosed")},
      {std::make_exception_ptr(TimeoutError("anything")), "设备无响应",
       UserMessage("errors.serial.noResponse")},
      {std::make_exception_ptr(SerialPortError("Permission denied", 13)),
       "OS Error: Permission denied, errno = 13", std::nullopt},
      // A refused device keeps the failed open's text and adds what to do about it.
      {std::make_exception_ptr(PortAccessDeniedError("/nonexistent/tty")),
       "无法打开串口 /nonexistent/tty", std::nullopt,
       UserMessage("errors.serial.accessHint.anyGroup")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new controller per case, so the error fields start empty each time.
    recreate(true);
    auto transport = makeTransport();
    transport->failConnectWith(c.error);
    factory->queueTransport(transport);
    startConnect();
    EXPECT_EQ(controller->state(), State::failed);
    EXPECT_EQ(controller->errorMessage(), c.message);
    EXPECT_EQ(controller->errorUserMessage(), c.userMessage);
    EXPECT_EQ(controller->errorHint(), c.hint);
    // A transport whose open failed is still closed, exactly once.
    EXPECT_EQ(transport->closeCount(), 1);
  }
}

TEST_F(SerialConnectionControllerTest, FailingPickerAndFailingPingWriteEndFailed) {
  startConnect();
  // With empty text, the formatted message drops the text part and keeps only the errno.
  factory->failPick(std::make_exception_ptr(SerialPortError("", 5)));
  scheduler.runUntilIdle();
  EXPECT_EQ(controller->state(), State::failed);
  EXPECT_EQ(controller->errorMessage(), "OS Error: errno = 5");

  auto transport = makeTransport();
  // A failed ping write fails the attempt straight away. Nothing is logged as tx, because only
  // bytes that were written get logged.
  transport->failWritesWith(std::make_exception_ptr(StateError("串口写入不完整")));
  factory->queueTransport(transport);
  startConnect();
  EXPECT_EQ(controller->state(), State::failed);
  EXPECT_EQ(controller->errorMessage(), "串口写入不完整");
  EXPECT_TRUE(controller->logs().empty());
}

// Without a picker, connect fails before asking the factory for a port. The only notification is
// failed, with no connecting step before it.
TEST_F(SerialConnectionControllerTest, WithoutPortPickerConnectFailsAsUnsupported) {
  recreate(false);
  startConnect();
  EXPECT_EQ(controller->state(), State::failed);
  EXPECT_EQ(controller->errorMessage(), "当前平台不支持串口连接");
  EXPECT_EQ(controller->errorUserMessage(), UserMessage("errors.serial.unsupported"));
  EXPECT_EQ(factory->requestCount(), 0);
  EXPECT_THAT(notifications, ElementsAre(State::failed));
}

TEST_F(SerialConnectionControllerTest, ConnectWhileConnectingOrConnectedDoesNothing) {
  startConnect();
  // The second call, made while the picker is open, must not request another port.
  startConnect();
  EXPECT_EQ(factory->requestCount(), 1);
  auto transport = makeTransport();
  transport->answerPings();
  factory->pick(transport);
  scheduler.runUntilIdle();
  ASSERT_EQ(controller->state(), State::connected);
  const auto before = notifications.size();
  // Once connected, connect neither requests a port nor notifies.
  startConnect();
  EXPECT_EQ(factory->requestCount(), 1);
  EXPECT_EQ(notifications.size(), before);
}

// Disconnect closes once and detaches both the data and the disconnect callbacks, so a late event
// from the transport can't reach the controller.
TEST_F(SerialConnectionControllerTest, DisconnectClosesAndClearsError) {
  auto transport = connectAnswering();
  disconnect();
  EXPECT_EQ(controller->state(), State::disconnected);
  EXPECT_EQ(transport->closeCount(), 1);
  EXPECT_FALSE(transport->hasDataCallback());
  EXPECT_FALSE(transport->hasDisconnectCallback());
  EXPECT_EQ(notifications.back(), State::disconnected);
}

TEST_F(SerialConnectionControllerTest, WriteBytesNeedsALinkAndLogsOnlyWhatWasWritten) {
  // With no link, the task finishes with StateError as soon as it starts, without the scheduler
  // running.
  auto noLink = controller->writeBytes({0x01});
  noLink.start();
  ASSERT_TRUE(noLink.isReady());
  EXPECT_THROW(
      {
        try {
          noLink.result();
        } catch (const StateError& e) {
          EXPECT_STREQ(e.what(), "串口未连接");
          // Rethrowing after the message check lets EXPECT_THROW still verify the exception type.
          throw;
        }
      },
      StateError);

  auto transport = connectAnswering();
  auto write = controller->writeBytes({0x0A, 0x1B, 0xFF});
  write.start();
  scheduler.runUntilIdle();
  ASSERT_TRUE(write.isReady());
  write.result();
  EXPECT_EQ(controller->logs().back().hex, "0A 1B FF");

  // A failed write is neither logged nor a reason to leave connected; the error only reaches the
  // caller's task.
  transport->failWritesWith(std::make_exception_ptr(StateError("串口写入不完整")));
  const auto logged = controller->logs().size();
  auto failing = controller->writeBytes({0x02});
  failing.start();
  scheduler.runUntilIdle();
  EXPECT_THROW(failing.result(), StateError);
  EXPECT_EQ(controller->logs().size(), logged);
  EXPECT_EQ(controller->state(), State::connected);
}

TEST_F(SerialConnectionControllerTest, SendPingWithoutTransportDoesNothing) {
  // With no transport, sendPing finishes at once with no error and no notification.
  auto ping = controller->sendPing();
  ping.start();
  ASSERT_TRUE(ping.isReady());
  EXPECT_NO_THROW(ping.result());
  EXPECT_TRUE(notifications.empty());
}

TEST_F(SerialConnectionControllerTest, LogKeepsNewest200AndClearNotifies) {
  auto transport = connectAnswering();
  // Clearing first removes the handshake entries, so the 201 received chunks are the only entries.
  controller->clearLogs();
  const std::uint64_t loggedBefore = controller->loggedEntryCount();
  for (int i = 0; i < 201; ++i) {
    transport->receive({static_cast<std::uint8_t>(i)});
    // At 200 entries the cap is reached but nothing is dropped yet, so byte 00 is still first.
    if (i == 199) {
      ASSERT_EQ(controller->logs().size(), 200u);
      EXPECT_EQ(controller->logs().front().hex, "00");
    }
  }
  const auto logs = controller->logs();
  ASSERT_EQ(logs.size(), 200u);
  // The 201st chunk drops 00, so 01 is first and the last chunk, i = 200 = 0xC8, is last.
  EXPECT_EQ(logs.front().hex, "01");
  EXPECT_EQ(logs.back().hex, "C8");
  // The count goes on past the cap and is not reset by clearing.
  EXPECT_EQ(controller->loggedEntryCount(), loggedBefore + 201);

  const auto before = notifications.size();
  // Clearing notifies once and empties the log, but leaves the running count as it was.
  controller->clearLogs();
  EXPECT_TRUE(controller->logs().empty());
  EXPECT_EQ(notifications.size(), before + 1);
  EXPECT_EQ(controller->loggedEntryCount(), loggedBefore + 201);
}

// Listeners run in the order they subscribed. One that throws is reported with context, and the
// others still get the chunk. receive dispatches at once, so no scheduler run is needed before
// checking.
TEST_F(SerialConnectionControllerTest, FailingByteListenerIsReportedAndOthersStillRun) {
  auto transport = connectAnswering();
  std::vector<std::string> calls;
  const auto a = controller->subscribeBytes(
      [&](ByteView chunk) { calls.push_back("a" + formatSerialHex(chunk)); });
  const auto b = controller->subscribeBytes([&](ByteView) {
    calls.push_back("b");
    throw FormatError("bad frame");
  });
  const auto c = controller->subscribeBytes(
      [&](ByteView chunk) { calls.push_back("c" + formatSerialHex(chunk)); });
  ErrorCapture errors;
  transport->receive({0x10, 0x20});
  EXPECT_THAT(calls, ElementsAre("a10 20", "b", "c10 20"));
  EXPECT_THAT(errors.reports(), ElementsAre("bad frame | while dispatching serial bytes"));
  EXPECT_EQ(controller->state(), State::connected);
}

TEST_F(SerialConnectionControllerTest, ListenerRegistrationRules) {
  auto transport = connectAnswering();
  std::vector<std::string> calls;
  auto twice = [&](ByteView) { calls.push_back("twice"); };
  // The same callable registered twice gives two separate entries, each called per chunk.
  ListenerSubscription first = controller->subscribeBytes(twice);
  const ListenerSubscription second = controller->subscribeBytes(twice);
  ListenerSubscription late;
  bool addedLate = false;
  // Cancelling first during a dispatch doesn't undo the call first already got in that chunk. A
  // listener added during a dispatch is only called from the next chunk on. std::exchange makes
  // sure late is added only once.
  ListenerSubscription remover = controller->subscribeBytes([&](ByteView) {
    calls.push_back("remover");
    first.cancel();
    if (!std::exchange(addedLate, true)) {
      late = controller->subscribeBytes([&](ByteView) { calls.push_back("late"); });
    }
  });
  // first, second and remover; late is only added while a chunk is being dispatched.
  EXPECT_EQ(controller->bytesListenerCount(), 3u);

  transport->receive({0x01});
  EXPECT_THAT(calls, ElementsAre("twice", "twice", "remover"));
  calls.clear();
  transport->receive({0x02});
  EXPECT_THAT(calls, ElementsAre("twice", "remover", "late"));

  calls.clear();
  remover.cancel();
  // Cancelling twice is harmless, and the count falls only once.
  remover.cancel();
  transport->receive({0x03});
  EXPECT_THAT(calls, ElementsAre("twice", "late"));
  EXPECT_EQ(controller->bytesListenerCount(), 2u);
}

// The listener only spawns disconnect. After the scheduler runs it, the link is down and a second
// chunk reaches no listener.
TEST_F(SerialConnectionControllerTest, ListenerThatDisconnectsStopsTheLink) {
  auto transport = connectAnswering();
  int calls = 0;
  const auto disconnecting = controller->subscribeBytes([&](ByteView) {
    ++calls;
    scheduler.spawn(controller->disconnect(), "disconnect");
  });
  transport->receive({0x01});
  scheduler.runUntilIdle();
  EXPECT_EQ(controller->state(), State::disconnected);
  transport->receive({0x02});
  EXPECT_EQ(calls, 1);
}

TEST_F(SerialConnectionControllerTest, DisposeClosesTheLinkAndStopsNotifying) {
  auto transport = connectAnswering();
  int calls = 0;
  const auto counting = controller->subscribeBytes([&](ByteView) { ++calls; });
  const auto before = notifications.size();
  // dispose closes the link but leaves the state as it was. After it, bytes are no longer
  // delivered, and connect neither requests a port (the count is still 1 from connectAnswering)
  // nor notifies.
  controller->dispose();
  scheduler.runUntilIdle();
  EXPECT_EQ(transport->closeCount(), 1);
  EXPECT_EQ(controller->state(), State::connected);  // dispose leaves the state as it is
  transport->receive({0x01});
  EXPECT_EQ(calls, 0);
  startConnect();
  EXPECT_EQ(notifications.size(), before);
  EXPECT_EQ(factory->requestCount(), 1);
}

// Disposing during the first wait stops the pings after the one at 0 ms and closes the transport.
// closeCount is only checked as at least one, so a repeated close is allowed. No spawned task is
// left after 10 s.
TEST_F(SerialConnectionControllerTest, DisposeDuringHandshakeEndsTheAttemptQuietly) {
  auto transport = makeTransport();
  factory->queueTransport(transport);
  startConnect();
  controller->dispose();
  scheduler.advanceBy(10s);
  EXPECT_EQ(transport->writes().size(), 1u);
  EXPECT_FALSE(transport->isOpen());
  EXPECT_GE(transport->closeCount(), 1);
  EXPECT_EQ(scheduler.spawnedTaskCount(), 0u);
}

}  // namespace
}  // namespace vantrel
