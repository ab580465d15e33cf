/*
 * Tests the device session's sensor polling and sample handling against the fixture's scripted
 * transport and virtual scheduler. The tests cover interval checks, the timer that writes the poll
 * frame, answers decoded into the stored sample, the 5000 ms offset history, 20 ms notification
 * pacing, unthrottled sample listeners, and how write failures and disconnects end polling. Two
 * helpers read back the frames the transport was given and the history's wall times, both on the
 * fixture's clocks. Most tests first call connectIdentified(), so a link exists and identification
 * is done before any poll starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "device_session_fixture.h"
#include "shared/errors.h"

namespace vantrel::testing {
namespace {

// pollTimes picks out poll writes by this suffix, so the frame text must match what the transport
// records after its time prefix.
const std::string kPoll = "AA 01 01 00 21 90 BB";

class DeviceSessionSensorTest : public DeviceSessionFixture {
 protected:
  // Gives each history point's wall time minus kWallEpochMs, so a point taken at epoch + 2000
  // reads 2000 and a wall-clock shift shows up unchanged.
  std::vector<std::int64_t> offsetTimes() const {
    std::vector<std::int64_t> times;
    for (const auto& point : session->offsetHistory())
      times.push_back(point.timeMs() - kWallEpochMs);
    return times;
  }
  // Each recorded frame starts with its virtual time and a space, as in "0 AA ...". The helper
  // keeps that time text for every frame ending in kPoll, so "30 " + kPoll gives "30".
  std::vector<std::string> pollTimes() const {
    std::vector<std::string> times;
    for (const auto& frame : framesWritten()) {
      if (frame.ends_with(kPoll)) times.push_back(frame.substr(0, frame.find(' ')));
    }
    return times;
  }
};

TEST_F(DeviceSessionSensorTest, PollIntervalAcceptsOnlyTheListedValues) {
  // Each value is outside the allowed list. The error must name the parameter, list the allowed
  // values and echo the rejected value as text.
  for (int invalid : {30, 0, -10, 2000}) {
    SCOPED_TRACE(invalid);
    try {
      session->setSensorPollInterval(invalid);
      // Reached only when no ArgumentError was thrown.
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.name(), "intervalMs");
      EXPECT_EQ(error.message(), "must be one of 10, 20, 50, 100, 200, 500, 1000");
      EXPECT_EQ(error.invalidValue(), std::to_string(invalid));
    }
  }
  // Setting 200 notifies nothing, while setting 50 notifies once, so an unchanged interval counts
  // as no change. Neither call starts polling.
  session->setSensorPollInterval(200);
  EXPECT_EQ(notificationCount(), 0u);
  session->setSensorPollInterval(50);
  EXPECT_EQ(session->sensorPollIntervalMs(), 50);
  EXPECT_EQ(notificationCount(), 1u);
  EXPECT_FALSE(session->isPolling());
}

TEST_F(DeviceSessionSensorTest, PollingWithoutALinkShowsTheError) {
  // With no link, start fails at once. Polling stays off, the error text and its user-message key
  // are set, and one notification carries both.
  session->startSensorPolling();
  EXPECT_FALSE(session->isPolling());
  EXPECT_EQ(session->errorMessage(), std::optional<std::string>("串口未连接"));
  EXPECT_EQ(session->errorUserMessage(), UserMessage("errors.serial.disconnected"));
  EXPECT_EQ(notificationCount(), 1u);
}

TEST_F(DeviceSessionSensorTest, PollingWritesTheQueryAtOnceAndEveryInterval) {
  connectIdentified();
  session->setSensorPollInterval(10);
  const std::size_t before = notificationCount();
  session->startSensorPolling();
  EXPECT_TRUE(session->isPolling());
  // Starting notifies once. With a 10 ms interval, the first poll is written at start, at time 0,
  // and ticks at 10, 20 and 30 fall within the 35 ms.
  EXPECT_EQ(notificationCount(), before + 1);
  scheduler.advanceBy(35ms);
  EXPECT_EQ(pollTimes(), (std::vector<std::string>{"0", "10", "20", "30"}));

  session->stopSensorPolling();
  EXPECT_FALSE(session->isPolling());
  EXPECT_EQ(notificationCount(), before + 2);
  session->stopSensorPolling();  // not polling: nothing, not even a notification
  EXPECT_EQ(notificationCount(), before + 2);
  // Once stopped, no timer is left, so 100 ms more adds no poll.
  scheduler.advanceBy(100ms);
  EXPECT_EQ(pollTimes().size(), 4u);
}

TEST_F(DeviceSessionSensorTest, ChangingTheIntervalWhilePollingRestartsWithAnImmediatePoll) {
  connectIdentified();
  session->startSensorPolling();
  scheduler.advanceBy(250ms);
  session->setSensorPollInterval(100);
  scheduler.advanceBy(200ms);
  // The default interval gives polls at 0 and 200 in the first 250 ms. The change at 250 polls at
  // once and restarts the 100 ms timer, so 350 and 450 follow rather than 300 and 400.
  EXPECT_EQ(pollTimes(), (std::vector<std::string>{"0", "200", "250", "350", "450"}));
}

TEST_F(DeviceSessionSensorTest, TicksFindingAWriteInFlightAreSkipped) {
  connectIdentified();
  session->setSensorPollInterval(10);
  // The held write keeps the first poll in flight, so the ticks at 10 and 20 write nothing. After
  // the release and a new hold, the tick at 30 writes and the one at 40 is skipped.
  transport->holdWrites();
  session->startSensorPolling();
  scheduler.advanceBy(25ms);
  EXPECT_EQ(pollTimes(), (std::vector<std::string>{"0"}));
  transport->releaseWrites();
  transport->holdWrites();
  scheduler.advanceBy(20ms);
  transport->releaseWrites();
  EXPECT_EQ(pollTimes(), (std::vector<std::string>{"0", "30"}));
}

TEST_F(DeviceSessionSensorTest, FailedPollWriteStopsPollingWithTheWriteError) {
  connectIdentified();
  session->startSensorPolling();
  // The failure is armed after start, so the immediate poll succeeds and a later tick's write
  // fails. Polling stops, the SerialPortError text becomes the session error with no user-message
  // key, and nothing goes to the error reports.
  transport->failWritesWith(std::make_exception_ptr(SerialPortError("Input/output error", 5)));
  scheduler.advanceBy(200ms);
  EXPECT_FALSE(session->isPolling());
  EXPECT_EQ(session->errorMessage(),
            std::optional<std::string>("OS Error: Input/output error, errno = 5"));
  EXPECT_FALSE(session->errorUserMessage());
  EXPECT_TRUE(errorReports.reports().empty());
}

TEST_F(DeviceSessionSensorTest, FailedFirstPollWriteStopsPollingAtOnce) {
  connectIdentified();
  // Armed before start, so the very first poll fails. No timer is left, and the start and the
  // failure together notify only once.
  transport->failWritesWith(std::make_exception_ptr(SerialPortError("Input/output error", 5)));
  const std::size_t before = notificationCount();
  session->startSensorPolling();

  EXPECT_FALSE(session->isPolling());
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
  EXPECT_EQ(session->errorMessage(),
            std::optional<std::string>("OS Error: Input/output error, errno = 5"));
  EXPECT_EQ(notificationCount(), before + 1);
}

TEST_F(DeviceSessionSensorTest, PollAnswersBecomeTheSampleAndClearTheSessionError) {
  connectIdentified();
  // A 19-byte payload for command 129 is rejected as bad-length and leaves no sample.
  receive(frameOf(129, Bytes(19, 0x00)));
  EXPECT_EQ(session->errorMessage(), std::optional<std::string>("cmd=129 code=bad-length"));
  EXPECT_FALSE(session->sensorSample());

  // Bytes beyond the record are accepted on a 129 answer. The fields decode from the record:
  // offset -300, first analog 0x0A, eighth normalized 0xAA, digital 0 on and 1 off. A good sample
  // also clears the earlier bad-length error.
  Bytes longer = sensorRecord(0x00, -300);
  longer.insert(longer.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // 25 bytes
  receive(frameOf(129, longer));
  ASSERT_TRUE(session->sensorSample());
  EXPECT_EQ(session->sensorSample()->offset(), -300);
  EXPECT_EQ(session->sensorSample()->analog()[0], 0x0A);
  EXPECT_EQ(session->sensorSample()->normalized()[7], 0xAA);
  EXPECT_TRUE(session->sensorSample()->digital()[0]);
  EXPECT_FALSE(session->sensorSample()->digital()[1]);
  EXPECT_FALSE(session->errorMessage());

  // A short answer later keeps the previous sample.
  scheduler.advanceBy(100ms);
  receive(frameOf(129, Bytes(3, 0x00)));
  ASSERT_TRUE(session->sensorSample());
  EXPECT_EQ(session->sensorSample()->offset(), -300);
}

TEST_F(DeviceSessionSensorTest, SensorReportStopsPollingAndOnlyAFullRecordIsTaken) {
  struct Case {
    std::size_t extra;
    bool taken;
  };
  // On command 221, an exact record is taken but one extra byte is not, unlike 129. Either way the
  // report stops polling.
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.extra);
    connectIdentified();
    session->startSensorPolling();
    Bytes record = sensorRecord(0x00, 1234);
    record.resize(record.size() + c.extra, 0x00);
    receive(frameOf(221, record));
    EXPECT_FALSE(session->isPolling());
    EXPECT_EQ(session->sensorSample().has_value(), c.taken);
    // Each round disconnects, so the next round's connectIdentified starts from a fresh link.
    auto disconnecting = serial->disconnect();
    disconnecting.start();
    scheduler.runUntilIdle();
  }
}

TEST_F(DeviceSessionSensorTest, SingleQueryCompletesWithTheStoredSample) {
  connectIdentified();
  // The scripted answer arrives once the query is written. The query resolves with that 129 frame,
  // and the session stores the sample as well.
  answer(1, 129, sensorRecord(0x00, 42));
  auto query = session->querySensorData();
  query.start();
  scheduler.runUntilIdle();
  ASSERT_TRUE(query.isReady());
  EXPECT_EQ(query.result().command(), 129);
  EXPECT_EQ(session->sensorSample()->offset(), 42);
}

TEST_F(DeviceSessionSensorTest, ShortAnswerFailsTheWaitingQuery) {
  connectIdentified();
  // A payload too short for a record fails the waiting query with the same bad-length text an
  // unsolicited answer would set.
  answer(1, 129, Bytes(10, 0x00));
  auto query = session->querySensorData();
  query.start();
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(query), "cmd=129 code=bad-length");
}

TEST_F(DeviceSessionSensorTest, AutomaticIdentityQueryMakesWayForASingleQueryThenGoesOn) {
  connect();
  ASSERT_TRUE(session->isLoadingDeviceInfo());
  answer(1, 129, sensorRecord());
  answerDeviceInfo();
  auto query = session->querySensorData();
  query.start();
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(query), "");
  // The identity query goes out, gives way to the single poll, and is written again after it, all
  // at virtual time 0. The poll ends without failure and identification still completes.
  EXPECT_EQ(framesWritten(),
            (std::vector<std::string>{"0 AA 04 00 03 70 BB", "0 " + kPoll, "0 AA 04 00 03 70 BB"}));
  EXPECT_TRUE(session->deviceInfoReady());
  EXPECT_FALSE(session->errorMessage());
}

TEST_F(DeviceSessionSensorTest, OffsetHistoryKeepsExactly5000Ms) {
  connectIdentified();
  // A 221 report feeds the history just as 129 answers do. A point exactly 5000 ms old is kept,
  // while one 5001 ms old is dropped on the next sample.
  receive(frameOf(221, sensorRecord(0x00, 1)));
  scheduler.advanceBy(std::chrono::milliseconds(2000));
  receive(frameOf(129, sensorRecord(0x00, 2)));
  scheduler.advanceBy(std::chrono::milliseconds(3000));
  receive(frameOf(129, sensorRecord(0x00, 3)));
  EXPECT_EQ(offsetTimes(), (std::vector<std::int64_t>{0, 2000, 5000}));
  scheduler.advanceBy(std::chrono::milliseconds(1));
  receive(frameOf(129, sensorRecord(0x00, 4)));
  EXPECT_EQ(offsetTimes(), (std::vector<std::int64_t>{2000, 5000, 5001}));
  EXPECT_EQ(session->offsetHistory().back().offset(), 4);
}

TEST_F(DeviceSessionSensorTest, SamplesNotifyAtMostOncePer20MsWithOneDeferredNotification) {
  connectIdentified();
  scheduler.advanceBy(1000ms);
  // After a second of quiet, clearing the recorded times starts the pacing window clean.
  notificationTimes.clear();

  receive(frameOf(129, sensorRecord(0x00, 1)));  // 1000: at once
  scheduler.advanceBy(5ms);
  receive(frameOf(129, sensorRecord(0x00, 2)));  // 1005: deferred to 1020
  scheduler.advanceBy(5ms);
  receive(frameOf(129, sensorRecord(0x00, 3)));  // 1010: inside the window, nothing more
  EXPECT_EQ(notificationTimes, (std::vector<TimePoint>{1000ms}));
  scheduler.advanceBy(30ms);
  // The deferred notification fires at 1020 and shows the newest sample, offset 3, not the one
  // that caused the deferral.
  EXPECT_EQ(notificationTimes, (std::vector<TimePoint>{1000ms, 1020ms}));
  EXPECT_EQ(session->sensorSample()->offset(), 3);

  // 20 ms after the deferred one, the next sample notifies at once again.
  receive(frameOf(129, sensorRecord(0x00, 4)));  // 1040
  EXPECT_EQ(notificationTimes.back(), TimePoint(1040ms));
}

// In real time a deferred notification may come up to 5 ms late, with other work; a sample that
// comes meanwhile, 20 ms after the last notification, is shown at once in its place.
TEST_F(DeviceSessionSensorTest, ADeferredNotificationLateInRealTimeGivesWayToTheNextSample) {
  // Timers fire at the latest time they may, 5 ms after they are due, which gives the 1025 and
  // 1047 in the comments below.
  scheduler.fireTimersAsLateAsAllowed();
  connectIdentified();
  scheduler.advanceBy(1000ms);
  notificationTimes.clear();
  receive(frameOf(129, sensorRecord(0x00, 1)));  // 1000: at once
  scheduler.advanceBy(5ms);
  receive(frameOf(129, sensorRecord(0x00, 2)));  // 1005: deferred to 1020, at the latest 1025
  scheduler.advanceBy(17ms);
  receive(frameOf(129, sensorRecord(0x00, 3)));  // 1022: at once, instead of the deferred one
  scheduler.advanceBy(5ms);
  receive(frameOf(129, sensorRecord(0x00, 4)));  // 1027: deferred to 1042, at the latest 1047
  scheduler.advanceBy(40ms);
  EXPECT_EQ(notificationTimes, (std::vector<TimePoint>{1000ms, 1022ms, 1047ms}));
  EXPECT_EQ(session->sensorSample()->offset(), 4);
}

TEST_F(DeviceSessionSensorTest, ClockSetBackDelaysTheDeferredNotificationAtMostOneInterval) {
  connectIdentified();
  scheduler.advanceBy(1000ms);
  receive(frameOf(129, sensorRecord(0x00, 1)));
  notificationTimes.clear();

  wallShiftMs = -60'000;  // the wall clock is set back a minute
  scheduler.advanceBy(5ms);
  receive(frameOf(129, sensorRecord(0x00, 2)));
  scheduler.advanceBy(20ms);
  // Against the new wall clock, the last notification lies 60 s in the future. Rather than wait
  // that out, the deferral is capped at one 20 ms interval after the 1005 sample, so it fires at
  // 1025.
  EXPECT_EQ(notificationTimes, (std::vector<TimePoint>{1025ms}));
  // Paced from the new clock: the next sample 20 ms later shows at once.
  scheduler.advanceBy(20ms);
  receive(frameOf(129, sensorRecord(0x00, 3)));
  EXPECT_EQ(notificationTimes, (std::vector<TimePoint>{1025ms, 1045ms}));
  // The history keeps the wall-clock times as they came.
  EXPECT_EQ(offsetTimes(), (std::vector<std::int64_t>{1000, 1005 - 60'000, 1045 - 60'000}));
}

TEST_F(DeviceSessionSensorTest, SampleListenersHearEverySampleUnthrottled) {
  connectIdentified();
  std::vector<std::pair<int, std::int64_t>> heard;
  ListenerSubscription hearing =
      session->subscribeSensorSamples([&](const DeviceSensorSample& sample, std::int64_t timeMs) {
        heard.emplace_back(sample.offset(), timeMs - kWallEpochMs);
      });
  // This listener throws on every sample. It blocks neither the other listener nor later samples,
  // and each throw is reported with context, giving three reports for three samples.
  const ListenerSubscription failing = session->subscribeSensorSamples(
      [](const DeviceSensorSample&, std::int64_t) { throw StateError("recorder full"); });

  for (int offset = 1; offset <= 3; ++offset) {
    receive(frameOf(129, sensorRecord(0x00, static_cast<std::int16_t>(offset))));
    scheduler.advanceBy(std::chrono::milliseconds(5));
  }
  receive(frameOf(129, Bytes(5, 0x00)));  // not a sample
  // Times are wall times relative to the epoch: 0, 5 and 10. The 5-byte answer reaches no
  // listener.
  EXPECT_EQ(heard, (std::vector<std::pair<int, std::int64_t>>{{1, 0}, {2, 5}, {3, 10}}));
  EXPECT_EQ(errorReports.reports().size(), 3u);
  EXPECT_EQ(errorReports.reports().front(), "recorder full | while dispatching sensor samples");

  // Cancelling removes only this listener; the throwing one stays subscribed.
  hearing.cancel();
  receive(frameOf(129, sensorRecord()));
  EXPECT_EQ(heard.size(), 3u);
}

// The user disconnects while a poll is being written: the write that the closed port cuts off
// belongs to the link that is gone, so the session shows no error for it.
TEST_F(DeviceSessionSensorTest, PollWriteCutOffByDisconnectingIsNoError) {
  connectIdentified();
  session->setSensorPollInterval(10);
  // The held write means a poll is still being written when the disconnect closes the port.
  transport->holdWrites();
  session->startSensorPolling();
  scheduler.advanceBy(5ms);
  auto disconnecting = serial->disconnect();
  disconnecting.start();
  scheduler.runUntilIdle();

  EXPECT_EQ(serial->state(), SerialConnectionState::disconnected);
  EXPECT_EQ(session->notice(), DeviceNotice::disconnected);
  EXPECT_FALSE(session->errorMessage());
  EXPECT_TRUE(errorReports.reports().empty());
}

TEST_F(DeviceSessionSensorTest, DisconnectionStopsPollingAndForgetsTheSamples) {
  connectIdentified();
  session->startSensorPolling();
  receive(frameOf(129, sensorRecord(0x00, 5)));
  // Unplugging ends the link. Polling stops, the sample and history are cleared, and no timer is
  // left behind.
  transport->unplug();
  scheduler.runUntilIdle();
  EXPECT_FALSE(session->isPolling());
  EXPECT_FALSE(session->sensorSample());
  EXPECT_TRUE(session->offsetHistory().empty());
  EXPECT_EQ(scheduler.activeTimerCount(), 0u);
}

}  // namespace
}  // namespace vantrel::testing
