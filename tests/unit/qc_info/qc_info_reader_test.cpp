/*
 * Checks QcInfoReader against a fake board on the shared device session fixture, under virtual
 * time. refresh sends one command-90 request per QC record type in type order, waits for each
 * reply and builds the entry list. The fixture's board answers from a record map that tests edit
 * to make a reply short or missing. The tests cover a full read, a reply that does not decode, a
 * silent board, a missing link, an overlapping refresh and disposal mid-read, counting listener
 * notifications throughout.
 */
#include "features/qc_info/qc_info_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/qc_info/qc_read_request.h"
#include "unit/device_session/device_session_fixture.h"

namespace vantrel::testing {
namespace {

// Reply payloads of a board with a full record; tests replace single entries.
std::map<std::uint8_t, Bytes> fullRecord() {
  return {
      {1, hexBytes("01 00 2C 03 16 03 25 03 1E 03 35 03 12 03 29 03 21 03")},
      {2, hexBytes("02 00 05")},
      {3, hexBytes("03 00 E0 5B 32 00")},
      {4, hexBytes("04 00 0C FE FF FF")},
      {5, hexBytes("05 00 01")},
      {6, hexBytes("06 00 00")},
      {7, hexBytes("07 01")},
  };
}

class QcInfoReaderTest : public DeviceSessionFixture {
 protected:
  QcInfoReaderTest() {
    // Byte 6 of the request payload is the byte that changes with the record type, as in
    // qc_read_request_test. A type with no record gets no reply, which is how a silent board is
    // made.
    board[90] = [this](const ParsedSerialFrame& request) {
      const auto it = record.find(request.payload().at(6));
      if (it == record.end()) return std::vector<Bytes>{};
      return std::vector<Bytes>{frameOf(218, it->second)};
    };
    // Counts each change notification, for as long as the fixture holds the subscription.
    watching = reader->subscribe([this] { ++notifications; });
  }

  void TearDown() override {
    reader->dispose();
    DeviceSessionFixture::TearDown();
  }

  // Starts a read and lets virtual time run until it ends (or `limit` passed).
  Task<void> read(Duration limit = 10s) {
    Task<void> task = reader->refresh();
    task.start();
    // Virtual time moves 1 ms at a time, so the task stops as soon as it is ready. The task is
    // returned even if still pending, and callers assert isReady.
    for (Duration waited{}; !task.isReady() && waited < limit; waited += 1ms) {
      scheduler.advanceBy(1ms);
    }
    return task;
  }

  using Write = FakeSerialTransport::Write;

  // The frames written after the first `skip` frames (the handshake's pings left out).
  std::vector<Write> requestWrites(std::size_t skip) const {
    std::vector<Write> result;
    for (const auto& write : transport->writes()) {
      // skip counts only writes other than the single 0xCC byte.
      if (write.bytes == Bytes{0xCC}) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      result.push_back(write);
    }
    return result;
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const auto& entry : reader->entries())
      result.push_back(entry.text);
    return result;
  }

  std::map<std::uint8_t, Bytes> record = fullRecord();
  // The translator stub wraps each key in angle brackets, so the texts show which key was used,
  // for example <qcInfo.yes>.
  std::shared_ptr<QcInfoReader> reader = std::make_shared<QcInfoReader>(
      session, [](std::string_view key) { return "<" + std::string(key) + ">"; });
  int notifications = 0;
  ListenerSubscription watching;
};

TEST_F(QcInfoReaderTest, ReadsTheSevenEntriesOneAfterAnother) {
  connectIdentified();
  session->startSensorPolling();
  const std::size_t framesBefore = framesWritten().size();
  // Resets the count so that only notifications from the read are compared.
  notifications = 0;

  Task<void> task = read();

  ASSERT_TRUE(task.isReady());
  // The read leaves sensor polling stopped.
  EXPECT_FALSE(session->isPolling());
  // One request per entry, in type order.
  const std::vector<Write> writes = requestWrites(framesBefore);
  ASSERT_EQ(writes.size(), 7u);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(hexText(writes[i].bytes),
              hexText(frameOf(90, qcReadRequestPayload(kQcRecordTypes[i]))));
  }
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "1: 812  \u00B7  2: 790  \u00B7  3: 805  \u00B7  4: 798  \u00B7  5: 821  "
                         "\u00B7  6: 786  \u00B7  7: 809  \u00B7  8: 801",
                         "<qcInfo.overexposedChannels>: 1, 3", "3.300 V", "-0.500 mA",
                         "<qcInfo.yes>", "<qcInfo.no>", "<qcInfo.timeCodeUnavailable>"}));
  EXPECT_EQ(reader->entry(QcRecordType::timeCode)->status, QcStatus::empty);
  EXPECT_EQ(reader->entry(QcRecordType::voltage)->status, QcStatus::present);
  EXPECT_FALSE(reader->loading());
  EXPECT_FALSE(reader->errorMessage());
  // Start, one per entry, end.
  EXPECT_EQ(notifications, 9);
}

TEST_F(QcInfoReaderTest, AReplyThatDoesNotDecodeEndsTheReadAtThatEntry) {
  record[3] = hexBytes("03 00 E0 5B");
  connectIdentified();
  const std::size_t framesBefore = framesWritten().size();

  ASSERT_TRUE(read().isReady());

  // Types 1 to 3 are each asked once: the short reply to type 3 is not retried and no later type
  // is asked.
  EXPECT_EQ(requestWrites(framesBefore).size(), 3u);
  EXPECT_EQ(reader->entries().size(), 2u);
  // Entries keep only what decoded before the failure, so type 3 has none.
  EXPECT_FALSE(reader->entry(QcRecordType::voltage));
  EXPECT_EQ(reader->errorMessage(), std::optional<std::string>("Invalid QC data length"));
  // A decoding failure carries only the plain message, with no translatable UserMessage.
  EXPECT_FALSE(reader->errorUserMessage());
  EXPECT_FALSE(reader->loading());
}

TEST_F(QcInfoReaderTest, ASilentBoardEndsTheReadWithTheTimeoutAfterThreeAttempts) {
  record.erase(1);
  connectIdentified();
  const std::size_t framesBefore = framesWritten().size();
  const TimePoint start = scheduler.now();

  Task<void> task = read();

  ASSERT_TRUE(task.isReady());
  // Three attempts at type 1 take 2400 ms in all, 800 ms each, before the timeout ends the read.
  EXPECT_EQ(scheduler.now() - start, 2400ms);
  EXPECT_EQ(requestWrites(framesBefore).size(), 3u);
  EXPECT_TRUE(reader->entries().empty());
  EXPECT_EQ(reader->errorMessage(), std::optional<std::string>("设备响应超时"));
  EXPECT_EQ(reader->errorUserMessage(), UserMessage("errors.device.responseTimeout"));
}

TEST_F(QcInfoReaderTest, WithoutALinkOnlyTheErrorChangesAndEarlierEntriesStay) {
  connectIdentified();
  ASSERT_TRUE(read().isReady());
  auto closing = serial->disconnect();
  closing.start();
  scheduler.runUntilIdle();
  notifications = 0;

  Task<void> task = read();

  ASSERT_TRUE(task.isReady());
  // The failed second read leaves the seven entries of the first in place.
  EXPECT_EQ(reader->entries().size(), 7u);
  EXPECT_EQ(reader->errorMessage(), std::optional<std::string>("串口未连接"));
  EXPECT_EQ(reader->errorUserMessage(), UserMessage("qcInfo.disconnected"));
  EXPECT_FALSE(reader->loading());
  // The single notification belongs to the error, since neither entries nor loading change.
  EXPECT_EQ(notifications, 1);
}

TEST_F(QcInfoReaderTest, ASecondRefreshDuringARunDoesNothing) {
  connectIdentified();
  const std::size_t framesBefore = framesWritten().size();
  Task<void> first = reader->refresh();
  first.start();
  ASSERT_TRUE(reader->loading());

  Task<void> second = reader->refresh();
  second.start();
  // The second call returns at once while the first is still loading.
  EXPECT_TRUE(second.isReady());
  scheduler.advanceBy(100ms);

  EXPECT_TRUE(first.isReady());
  // Seven writes, not fourteen, so the second call started no read of its own.
  EXPECT_EQ(requestWrites(framesBefore).size(), 7u);
}

TEST_F(QcInfoReaderTest, DisposingDuringAReadStopsAfterTheCurrentRequestWithoutChanges) {
  // With no reply for type 2, the read is still retrying it when disposed.
  record.erase(2);
  connectIdentified();
  const std::size_t framesBefore = framesWritten().size();
  Task<void> task = reader->refresh();
  task.start();
  scheduler.advanceBy(100ms);
  ASSERT_EQ(reader->entries().size(), 1u);
  notifications = 0;

  reader->dispose();
  scheduler.advanceBy(3s);

  EXPECT_TRUE(task.isReady());
  EXPECT_EQ(requestWrites(framesBefore).size(), 4u);  // type 1, then type 2 three times
  EXPECT_EQ(reader->entries().size(), 1u);
  // Disposal freezes the state as it was: loading stays true and no listener is told.
  EXPECT_TRUE(reader->loading());
  EXPECT_FALSE(reader->errorMessage());
  EXPECT_EQ(notifications, 0);
}

}  // namespace
}  // namespace vantrel::testing
