/*
 * Checks the timing of SerialLine, a byte link driven by VirtualScheduler. wireTime turns a byte
 * count into the time those bytes take at a baud rate and bits-per-byte. The fixture builds a
 * 115200-baud, 10-bit line in the delivery mode each test needs and logs each delivered chunk with
 * the scheduler time. The tests cover whole-frame and per-byte delivery, sends dated in the past,
 * splitting into packets of at most maxChunk, queuing behind busy bytes, completion reports and
 * clear(). The BoardWireTiming tests check the same sums on a full board through BoardHarness.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shared/async/virtual_scheduler.h"
#include "simulator/serial_line.h"
#include "simulator/wire_timing.h"
#include "unit/simulator/board_harness.h"

namespace vantrel::sim {
namespace {

// One delivered chunk and the scheduler time it was handed over. The defaulted == lets whole
// vectors of arrivals be compared.
struct Arrival {
  TimePoint at;
  Bytes bytes;
  friend bool operator==(const Arrival&, const Arrival&) = default;
};

class SerialLineTest : public ::testing::Test {
 protected:
  // Must be called before sending, since the receiver is installed here. Emplacing into an
  // optional lets each test pick the delivery mode and chunk limit.
  SerialLine& line(SerialLine::Delivery delivery, std::size_t maxChunk = 64) {
    line_.emplace(scheduler, 115200, 10, delivery, maxChunk);
    line_->setReceiver([this](ByteView chunk) {
      arrivals.push_back({scheduler.now(), Bytes(chunk.begin(), chunk.end())});
    });
    return *line_;
  }

  VirtualScheduler scheduler;
  std::optional<SerialLine> line_;
  std::vector<Arrival> arrivals;
};

TEST(WireTime, CountsTenBitsPerByteAt115200Baud) {
  EXPECT_EQ(wireTime(1, 115200, 10), 87us);     // 86.8
  EXPECT_EQ(wireTime(6, 115200, 10), 521us);    // 520.8
  EXPECT_EQ(wireTime(25, 115200, 10), 2170us);  // 2170.1: 250 bits
  EXPECT_EQ(wireTime(261, 115200, 10), 22656us);
  EXPECT_EQ(wireTime(11520, 115200, 10), 1s);
  EXPECT_EQ(wireTime(25, 9600, 10), 26042us);
}

// In burst mode nothing is handed over until the last byte's wire time. At 2169 us the frame is
// still in flight; at 2170 us it arrives whole.
TEST_F(SerialLineTest, ATwentyFiveByteFrameArrivesWholeAfter2170Microseconds) {
  const Bytes frame(25, 0x5A);
  line(SerialLine::Delivery::bursts).send(frame);
  scheduler.advanceBy(2169us);
  EXPECT_TRUE(arrivals.empty());
  scheduler.advanceBy(1us);
  EXPECT_EQ(arrivals, (std::vector<Arrival>{{2170us, frame}}));
}

// Each byte time is rounded from its own total: 2 bytes is 173.6 us (174) and 3 bytes is 260.4 us
// (260), not 3 * 87.
TEST_F(SerialLineTest, AUartReceivesEachByteAtItsOwnTime) {
  line(SerialLine::Delivery::eachByte).send(Bytes{1, 2, 3});
  scheduler.advanceBy(1ms);
  EXPECT_EQ(arrivals, (std::vector<Arrival>{{87us, {1}}, {174us, {2}}, {260us, {3}}}));
}

// A sender the scheduler came to late: its bytes travel as of when it started them.
TEST_F(SerialLineTest, BytesSentFromAMomentPastArriveAsOfThatMoment) {
  // The scheduler is already at 1 ms, so sendFrom(0) needs only 1169 us more to reach the 2170 us
  // arrival.
  scheduler.advanceBy(1ms);
  const Bytes frame(25, 0x5A);
  line(SerialLine::Delivery::bursts).sendFrom(TimePoint(0), frame);
  scheduler.advanceBy(1169us);
  EXPECT_TRUE(arrivals.empty());
  scheduler.advanceBy(1us);
  EXPECT_EQ(arrivals, (std::vector<Arrival>{{2170us, frame}}));
}

// At 200 us the due times of bytes 1 and 2 (87 and 174 us) have passed, so both come out at 200
// us. Byte 3 keeps its 260 us.
TEST_F(SerialLineTest, BytesWhoseWireTimeHasPassedAreHandedOverAtOnceTheRestOnTime) {
  scheduler.advanceBy(200us);
  line(SerialLine::Delivery::eachByte).sendFrom(TimePoint(0), Bytes{1, 2, 3});
  scheduler.advanceBy(1ms);
  EXPECT_EQ(arrivals, (std::vector<Arrival>{{200us, {1}}, {200us, {2}}, {260us, {3}}}));
}

// 150 bytes with a 64-byte limit make three packets, each handed over at its last byte's wire
// time; the last holds the final 22 bytes.
TEST_F(SerialLineTest, AnAdapterHandsOverFullPacketsWhileTheRunGoesOn) {
  Bytes frame(150);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint8_t>(i);
  line(SerialLine::Delivery::bursts, 64).send(frame);
  scheduler.advanceBy(20ms);
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_EQ(arrivals[0].at, wireTime(64, 115200, 10));
  EXPECT_EQ(arrivals[1].at, wireTime(128, 115200, 10));
  EXPECT_EQ(arrivals[2].at, wireTime(150, 115200, 10));
  EXPECT_EQ(arrivals[2].bytes, Bytes(frame.begin() + 128, frame.end()));
}

// Byte 3 joins the two bytes still in flight and the three come out as one chunk at 260 us. Byte 4
// is sent at 1100 us on a quiet line and arrives at 1100 + 87 = 1187 us.
TEST_F(SerialLineTest, BytesSentWhileBusyFollowBackToBackAndAQuietLineStartsAfresh) {
  SerialLine& wire = line(SerialLine::Delivery::bursts);
  wire.send(Bytes{1, 2});
  scheduler.advanceBy(100us);
  wire.send(Bytes{3});  // behind the first two: the third byte time
  scheduler.advanceBy(1ms);
  wire.send(Bytes{4});  // on a quiet line: one byte time from now
  scheduler.advanceBy(1ms);
  EXPECT_EQ(arrivals, (std::vector<Arrival>{{260us, {1, 2, 3}}, {1187us, {4}}}));
}

// The first callback reports true when its last byte arrives at 174 us. clear() at 300 us reports
// false for the second send, even though its first byte had already been delivered.
TEST_F(SerialLineTest, ReportsWhenASendHasArrivedOrWasDropped) {
  SerialLine& wire = line(SerialLine::Delivery::eachByte);
  std::vector<std::pair<TimePoint, bool>> reports;
  wire.send(Bytes{1, 2}, [&](bool arrived) { reports.emplace_back(scheduler.now(), arrived); });
  scheduler.advanceBy(200us);
  wire.send(Bytes{3, 4}, [&](bool arrived) { reports.emplace_back(scheduler.now(), arrived); });
  scheduler.advanceBy(100us);
  wire.clear();
  scheduler.advanceBy(1ms);
  EXPECT_EQ(reports, (std::vector<std::pair<TimePoint, bool>>{{174us, true}, {300us, false}}));
  EXPECT_EQ(arrivals.size(), 3u);  // bytes 1, 2 and 3; byte 4 never arrived
}

// Command 1 with one payload byte makes a 7-byte request: 70 bits is 607.6 us, giving 608. The
// 26-byte answer is 2256.9 us, giving 2257.
TEST(BoardWireTiming, ASensorAnswerTakesItsWireTime) {
  testing::BoardHarness harness;
  harness.sendFrame(1, {0x00});
  harness.scheduler.advanceBy(10ms);
  ASSERT_EQ(harness.chunks.size(), 1u);
  // 20-byte record + 6 bytes of framing = 260 bits.
  ASSERT_EQ(harness.chunks[0].bytes.size(), 26u);
  // The 7-byte request reaches the board at 608 us; the answer starts 300 us later.
  EXPECT_EQ(harness.chunks[0].at, 608us + 300us + 2257us);
}

// The ping takes 87 us to reach the board at 115200 baud. The one-byte echo at 9600 baud takes 10
// / 9600 s = 1041.7 us, giving 1042.
TEST(BoardWireTiming, ProcessingAndBoardTimesAreSettable) {
  BoardSettings settings;
  settings.timing.processingTime = 1ms;
  settings.timing.baudRate = 9600;
  testing::BoardHarness harness(settings);
  // The harness's own line stays at 115200: only the board's answer slows down.
  harness.send({0xCC});
  harness.scheduler.advanceBy(10ms);
  ASSERT_EQ(harness.chunks.size(), 1u);
  EXPECT_EQ(harness.chunks[0].at, 87us + 1ms + 1042us);
}

}  // namespace
}  // namespace vantrel::sim
