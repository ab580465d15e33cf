/*
 * Tests the IAP upgrade service over a scripted board adapter on virtual time. The adapter records
 * each frame with the time it went out and answers it through a replaceable responder 1 ms later;
 * switches let it fail or hold writes. The fixture runs a request by advancing virtual time and
 * then checks that no listener or timer is left behind. The tests cover the frame sequence and its
 * timing, the progress percents, the reply scan over split or noisy chunks, time-outs measured
 * from each request, write failures and rejections, and finally the real serial adapter over a
 * fake transport.
 */
#include "features/firmware/iap_firmware_upgrade_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/firmware/iap_firmware_exception.h"
#include "features/firmware/iap_frame.h"
#include "features/firmware/iap_reply_scanner.h"
#include "features/firmware/serial_controller_iap_adapter.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "support/fake_serial_transport.h"
#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;
using testing::hexText;

// The six-byte replies AA 55 00 status 55 AA, with status 0 for accepted and 1 for rejected.
const Bytes kAccept = buildIapReply(IapAckStatus::accepted);
const Bytes kReject = buildIapReply(IapAckStatus::rejected);

// The board's side of the bootloader link: records each frame with its virtual time and answers
// it through `responder` one millisecond later.
class ScriptedIapAdapter final : public IapSerialAdapter {
 public:
  struct Write {
    TimePoint at;
    Bytes bytes;
  };
  using Responder = std::function<std::vector<Bytes>(const Bytes& frame)>;

  explicit ScriptedIapAdapter(VirtualScheduler& scheduler) : scheduler_(scheduler) {}

  // By default every frame is accepted.
  Responder responder = [](const Bytes&) { return std::vector<Bytes>{kAccept}; };
  // When set, `writeBytes` throws before recording anything or scheduling a reply.
  std::exception_ptr writeError;
  // When set, a write does not finish until `releaseWrites`; its replies are still scheduled, so a
  // reply can arrive before its write is done.
  bool holdWrites = false;

  // Records the frame, then schedules each reply chunk on its own 1 ms timer. The handles are kept
  // in `replies_` for the adapter's lifetime.
  Task<void> writeBytes(Bytes bytes) override {
    if (writeError) std::rethrow_exception(writeError);
    writes_.push_back({scheduler_.now(), bytes});
    for (Bytes& chunk : responder(bytes)) {
      replies_.push_back(scheduler_.startTimer(
          1ms, [this, chunk = std::move(chunk)]() mutable { receive(std::move(chunk)); }));
    }
    if (holdWrites) {
      Completer<void> done(scheduler_);
      heldWrites_.push_back(done);
      co_await done.future();
    }
  }
  ListenerSubscription subscribeBytes(BytesListener listener) override {
    return listeners_.add(std::move(listener));
  }

  // Hands a chunk to every subscribed listener; the text labels the notification.
  void receive(Bytes chunk) { listeners_.notify("while the board answers", chunk); }
  // The held list is swapped out before completing, so completions see an empty list.
  void releaseWrites() {
    for (auto& held : std::exchange(heldWrites_, {}))
      held.complete();
  }
  const std::vector<Write>& writes() const { return writes_; }
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  VirtualScheduler& scheduler_;
  ListenerList<ByteView> listeners_;
  std::vector<Write> writes_;
  std::vector<TimerHandle> replies_;
  std::vector<Completer<void>> heldWrites_;
};

class IapFirmwareUpgradeServiceTest : public ::testing::Test {
 protected:
  // Runs the request to its end; what it raised, if anything.
  std::exception_ptr finish(Task<void>& task, Duration within = 10s) {
    task.start();
    scheduler.advanceBy(within);
    EXPECT_TRUE(task.isReady());
    try {
      task.result();
      return nullptr;
    } catch (...) {
      return std::current_exception();
    }
  }
  void expectNothingLeftBehind() const {
    EXPECT_EQ(adapter->listenerCount(), 0U);
    // The adapter's own reply timers may still be pending; the service's are not.
    EXPECT_EQ(scheduler.activeTimerCount(), 0U);
  }

  VirtualScheduler scheduler;
  std::shared_ptr<ScriptedIapAdapter> adapter = std::make_shared<ScriptedIapAdapter>(scheduler);
  std::shared_ptr<IapFirmwareUpgradeService> service =
      std::make_shared<IapFirmwareUpgradeService>(adapter, scheduler);
};

// The first 16 bytes are the opening block that goes into the begin frame; the rest is the image.
// Byte i is `i * 7 + 3` truncated to 8 bits, so byte 16 is 115 (0x73).
Bytes payloadOf(std::size_t imageSize) {
  Bytes payload(16 + imageSize);
  for (std::size_t i = 0; i < payload.size(); ++i)
    payload[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return payload;
}

// 17 bytes are the 16-byte opening plus a one-byte image: begin, erase, one program frame, one
// verify frame and end.
TEST_F(IapFirmwareUpgradeServiceTest, SeventeenBytePayloadSendsFiveFramesWithWorkedPercents) {
  const Bytes payload = payloadOf(1);
  std::vector<IapUpgradeProgress> reports;
  Task<void> task = service->upgrade(
      payload, [&](const IapUpgradeProgress& progress) { reports.push_back(progress); });
  EXPECT_EQ(finish(task), nullptr);

  const ByteView opening = ByteView(payload).first(16);
  const Bytes chunk{payload[16]};
  std::vector<std::string> frames;
  for (const auto& write : adapter->writes())
    frames.push_back(hexText(write.bytes));
  // The erase frame is 81 with four zero bytes; the end frame is 83. No exit frame (86) is part of
  // an upgrade.
  EXPECT_EQ(frames, (std::vector<std::string>{
                        hexText(buildIapBeginEncryptedFrame(opening)),
                        "AA 55 81 00 00 00 00 00 81 00 55 AA",
                        hexText(buildIapProgramFrame(chunk)),
                        hexText(buildIapVerifyFrame(chunk)),
                        "AA 55 83 00 83 00 55 AA",
                    }));
  // Each frame goes out once the previous reply (1 ms after it) has been taken.
  for (std::size_t i = 0; i < adapter->writes().size(); ++i) {
    EXPECT_EQ(adapter->writes()[i].at, Duration(1ms) * static_cast<int>(i));
  }
  // The begin frame brings no report. The write reaches 45 percent, the verify 90, and the end
  // stage stays at 90.
  EXPECT_EQ(reports, (std::vector<IapUpgradeProgress>{
                         {IapUpgradeStage::erase, 0, 0, 1, 0, 1},
                         {IapUpgradeStage::write, 45, 1, 1, 1, 1},
                         {IapUpgradeStage::verify, 90, 1, 1, 1, 1},
                         {IapUpgradeStage::end, 90, 1, 1, 1, 1},
                     }));
  expectNothingLeftBehind();
}

TEST_F(IapFirmwareUpgradeServiceTest, HundredByteImageRoundsWritePercentsTo29And45) {
  std::vector<IapUpgradeProgress> reports;
  Task<void> task = service->upgrade(
      payloadOf(100), [&](const IapUpgradeProgress& progress) { reports.push_back(progress); });
  EXPECT_EQ(finish(task), nullptr);

  // Seven writes: begin, erase, two program frames, two verify frames and end.
  ASSERT_EQ(adapter->writes().size(), 7U);
  // 8 bytes of framing around the data: AA 55, command, length, a two-byte checksum, and 55 AA.
  EXPECT_EQ(adapter->writes()[2].bytes.size(), 64U + 8U);       // program, 64 bytes
  EXPECT_EQ(adapter->writes()[3].bytes.size(), 36U + 8U);       // program, 36 bytes
  // The verify frame carries 4 more bytes between its length and its data.
  EXPECT_EQ(adapter->writes()[4].bytes.size(), 64U + 4U + 8U);  // verify, 64 bytes
  // The write spans 0 to 45 percent and the verify 45 to 90, both by bytes done: 45 × 64 / 100 =
  // 28.8 rounds to 29, and 45 + 28.8 = 73.8 rounds to 74.
  EXPECT_EQ(reports, (std::vector<IapUpgradeProgress>{
                         {IapUpgradeStage::erase, 0, 0, 100, 0, 2},
                         {IapUpgradeStage::write, 29, 64, 100, 1, 2},
                         {IapUpgradeStage::write, 45, 100, 100, 2, 2},
                         {IapUpgradeStage::verify, 74, 64, 100, 1, 2},
                         {IapUpgradeStage::verify, 90, 100, 100, 2, 2},
                         {IapUpgradeStage::end, 90, 100, 100, 2, 2},
                     }));
}

// 128 bytes make two 64-byte packets; the first reports 45 × 64 / 128 = 22.5, which rounds up to
// 23.
TEST_F(IapFirmwareUpgradeServiceTest, HalvesRoundAwayFromZero) {
  // 64 of 128 bytes is 22.5 percent of the write stage.
  std::vector<int> percents;
  Task<void> task = service->upgrade(payloadOf(128), [&](const IapUpgradeProgress& progress) {
    if (progress.stage() == IapUpgradeStage::write) percents.push_back(progress.percent());
  });
  EXPECT_EQ(finish(task), nullptr);
  EXPECT_EQ(percents, (std::vector<int>{23, 45}));
}

// One row of the reply table; `endsAt` is the virtual time at which the request becomes ready.
struct ReplyCase {
  std::string name;
  std::vector<std::string> chunks;  // received 1 ms after the exit frame, one after another
  std::string outcome;              // "accepted", "rejected" or "timeout"
  Duration endsAt;
};

class IapReplyWaitTest : public IapFirmwareUpgradeServiceTest,
                         public ::testing::WithParamInterface<ReplyCase> {};

// Whatever the frame, the board answers with the row's chunks. `exitUpgradeMode` sends a single
// exit frame and waits for its reply.
TEST_P(IapReplyWaitTest, FindsTheReplyInTheStream) {
  adapter->responder = [](const Bytes&) {
    std::vector<Bytes> chunks;
    for (const std::string& hex : GetParam().chunks)
      chunks.push_back(hexBytes(hex));
    return chunks;
  };
  Task<void> task = service->exitUpgradeMode();
  task.start();
  // Find when it ended: step through virtual time in 1 ms steps.
  while (!task.isReady() && scheduler.now() < 5s)
    scheduler.advanceBy(1ms);
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(scheduler.now(), GetParam().endsAt);

  // A success leaves "accepted"; an IapFirmwareException with any code other than `rejected`
  // becomes "other". Exceptions of other types escape and fail the test.
  std::string outcome = "accepted";
  try {
    task.result();
  } catch (const IapFirmwareException& error) {
    outcome = error.code() == IapFirmwareErrorCode::rejected ? "rejected" : "other";
  } catch (const TimeoutError& error) {
    outcome = "timeout";
    EXPECT_STREQ(error.what(), "设备响应超时");
  }
  EXPECT_EQ(outcome, GetParam().outcome);
  EXPECT_EQ(adapter->writes().size(), 1U) << "no retries";
  expectNothingLeftBehind();
}

// All chunks of a row arrive at the 1 ms mark, so every found reply ends the request at 1 ms.
// Status 2 and silence wait out the full 3 s reply time-out.
INSTANTIATE_TEST_SUITE_P(
    Table, IapReplyWaitTest,
    ::testing::Values(
        ReplyCase{"Whole", {"AA 55 00 00 55 AA"}, "accepted", 1ms},
        ReplyCase{"SplitOverChunks", {"AA 55", "00 00", "55 AA"}, "accepted", 1ms},
        ReplyCase{"NoiseBefore", {"13 07 AA 55 00 00 55 AA"}, "accepted", 1ms},
        ReplyCase{"HeaderInsideFailedCandidate", {"AA 55 AA 55 00 00 55 AA"}, "accepted", 1ms},
        ReplyCase{
            "StandardFrameBefore", {"AA 04 00 03 70 BB AA 55", "00 00 55 AA"}, "accepted", 1ms},
        ReplyCase{"StatusTwoIsNoReply", {"AA 55 00 02 55 AA"}, "timeout", 3s},
        ReplyCase{"Silence", {}, "timeout", 3s},
        ReplyCase{"StatusOneRejectsAtOnce", {"AA 55 00 01 55 AA"}, "rejected", 1ms}),
    [](const auto& info) { return info.param.name; });

// The reply arrives at 1 ms while the write is held. The request ends only when both the reply and
// the write are done.
TEST_F(IapFirmwareUpgradeServiceTest, ReplyBeforeTheWriteCompletesCountsOnceTheWriteIsDone) {
  adapter->holdWrites = true;
  Task<void> task = service->exitUpgradeMode();
  task.start();
  scheduler.advanceBy(1ms);  // the reply is in, the write still runs
  EXPECT_FALSE(task.isReady());
  // The reply wait has already unsubscribed, so the 5 s advance below cannot turn it into a
  // time-out.
  EXPECT_EQ(adapter->listenerCount(), 0U) << "the reply wait settled when the reply came";

  scheduler.advanceBy(5s);  // far past the reply time-out: the settled wait does not time out
  EXPECT_FALSE(task.isReady());
  adapter->releaseWrites();
  // Completing the held write resumes the request, which then finishes with the reply it already
  // has.
  scheduler.runUntilIdle();
  ASSERT_TRUE(task.isReady());
  EXPECT_NO_THROW(task.result());
  expectNothingLeftBehind();
}

// `writeBytes` throws at once, so the request fails at time zero with the write's own StateError
// rather than waiting for a reply.
TEST_F(IapFirmwareUpgradeServiceTest, FailedWriteCancelsTheWaitAndEndsTheRequest) {
  adapter->writeError = std::make_exception_ptr(StateError("串口未连接"));
  Task<void> task = service->exitUpgradeMode();
  task.start();
  scheduler.runUntilIdle();
  ASSERT_TRUE(task.isReady()) << "fails at once, not after the reply time-out";
  EXPECT_EQ(scheduler.now(), Duration::zero());
  try {
    task.result();
    ADD_FAILURE() << "the write error must end the request";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), "串口未连接");
  }
  expectNothingLeftBehind();
}

// Only the second program frame is refused; 200 bytes make four packets, so a retry or a
// continuation would show up as more writes.
TEST_F(IapFirmwareUpgradeServiceTest, FirstRejectionEndsTheUpgradeWithoutRetry) {
  int programFrames = 0;
  adapter->responder = [&](const Bytes& frame) {
    if (frame[2] == static_cast<std::uint8_t>(IapCommand::program) && ++programFrames == 2) {
      return std::vector<Bytes>{kReject};
    }
    return std::vector<Bytes>{kAccept};
  };
  std::vector<IapUpgradeStage> stages;
  Task<void> task = service->upgrade(payloadOf(200), [&](const IapUpgradeProgress& progress) {
    stages.push_back(progress.stage());
  });
  const std::exception_ptr error = finish(task);
  ASSERT_NE(error, nullptr);
  EXPECT_THROW(std::rethrow_exception(error), IapFirmwareException);
  EXPECT_EQ(adapter->writes().size(), 4U) << "begin, erase, two program frames, then nothing";
  // One write report, for the first program frame; the refused one brings none.
  EXPECT_EQ(stages, (std::vector<IapUpgradeStage>{IapUpgradeStage::erase, IapUpgradeStage::write}));
  expectNothingLeftBehind();
}

// `payloadOf(0)` is only the 16-byte opening block with no image, so the format check fails before
// any write. A null progress callback is passed.
TEST_F(IapFirmwareUpgradeServiceTest, PayloadOfSixteenBytesIsRejectedBeforeAnythingIsSent) {
  Task<void> task = service->upgrade(payloadOf(0), nullptr);
  const std::exception_ptr error = finish(task);
  try {
    std::rethrow_exception(error);
  } catch (const IapFirmwareException& rejected) {
    EXPECT_EQ(rejected.code(), IapFirmwareErrorCode::invalidFormat);
  }
  EXPECT_TRUE(adapter->writes().empty());
  expectNothingLeftBehind();
}

TEST_F(IapFirmwareUpgradeServiceTest, TimeoutCountsFromTheStartOfEachRequest) {
  // The board answers the begin frame after 2.5 s and then stays silent: the erase request times
  // out 3 s after it started, not after the upgrade started.
  adapter->responder = [](const Bytes&) { return std::vector<Bytes>{}; };
  Task<void> task = service->upgrade(payloadOf(10), nullptr);
  task.start();
  scheduler.advanceBy(2500ms);
  // Arrives 2.5 s into the begin request's 3 s window, so that request succeeds and the erase
  // frame goes out at 2500 ms.
  adapter->receive(kAccept);
  scheduler.runUntilIdle();
  ASSERT_EQ(adapter->writes().size(), 2U);
  EXPECT_EQ(adapter->writes()[1].at, Duration(2500ms));
  // The erase request's own 3 s window runs from 2500 ms to 5500 ms: still pending at 5499 ms,
  // timed out 1 ms later.
  scheduler.advanceBy(2999ms);
  EXPECT_FALSE(task.isReady());
  scheduler.advanceBy(1ms);
  ASSERT_TRUE(task.isReady());
  EXPECT_THROW(task.result(), TimeoutError);
  expectNothingLeftBehind();
}

// The adapter over the real serial controller: frames are written to the port and logged, and the
// reply is found while the controller's other byte listeners keep receiving the same bytes.
TEST(SerialControllerIapAdapterTest, RequestRunsOverTheSerialControllerNextToOtherListeners) {
  VirtualScheduler scheduler;
  auto factory = std::make_shared<testing::FakeSerialTransportFactory>(scheduler);
  auto transport = std::make_shared<testing::FakeSerialTransport>(scheduler);
  // The fake transport answers the serial controller's connection pings, so `connect` can reach
  // the connected state.
  transport->answerPings();
  factory->queueTransport(transport);
  auto serial = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                             [] { return WallClockTime{}; });
  Task<void> connect = serial->connect();
  connect.start();
  scheduler.runUntilIdle();
  ASSERT_EQ(serial->state(), SerialConnectionState::connected);

  Bytes seenByOthers;
  // A second byte listener on the same controller shows that the reply scan does not take the
  // bytes away from others.
  const ListenerSubscription seeing = serial->subscribeBytes(
      [&](ByteView chunk) { seenByOthers.insert(seenByOthers.end(), chunk.begin(), chunk.end()); });
  // Every write is answered with an accept 2 ms later, so the exit request ends at 2 ms.
  transport->setResponder([](const Bytes&) { return std::vector<Bytes>{kAccept}; }, 2ms);
  auto service = std::make_shared<IapFirmwareUpgradeService>(
      std::make_shared<SerialControllerIapAdapter>(serial), scheduler);

  Task<void> exit = service->exitUpgradeMode();
  exit.start();
  scheduler.advanceBy(2ms);
  ASSERT_TRUE(exit.isReady());
  EXPECT_NO_THROW(exit.result());
  EXPECT_EQ(hexText(transport->writes().back().bytes), "AA 55 86 00 86 00 55 AA");
  EXPECT_EQ(hexText(seenByOthers), "AA 55 00 00 55 AA");
  const auto logs = serial->logs();
  ASSERT_GE(logs.size(), 2U);
  EXPECT_EQ(logs[logs.size() - 2].hex, "AA 55 86 00 86 00 55 AA");
  // The log shows the exit frame sent and then the reply received, as its last two entries.
  EXPECT_EQ(logs.back().hex, "AA 55 00 00 55 AA");

  // Without a port the write fails with the controller's text.
  Task<void> disconnect = serial->disconnect();
  disconnect.start();
  scheduler.runUntilIdle();
  // With the port closed, the adapter's write fails at once with the controller's own StateError
  // text, and no time-out timer is left running.
  Task<void> refused = service->exitUpgradeMode();
  refused.start();
  scheduler.runUntilIdle();
  ASSERT_TRUE(refused.isReady());
  try {
    refused.result();
    ADD_FAILURE() << "no port is open";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), "串口未连接");
  }
  EXPECT_EQ(scheduler.activeTimerCount(), 0U);
}

}  // namespace
}  // namespace vantrel
