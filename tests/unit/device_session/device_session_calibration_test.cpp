/*
 * Exercises the session's calibration operations against a scripted board on virtual time. It
 * covers the refusals for a missing link or an unidentified board and the sensor pre-check that
 * stops a locked or overexposed board. It also covers the frame sequence of a capture, the black
 * line built from two halves, saving, and which progress and errors survive a disconnect. Each
 * case connects through the fixture and runs operations as tasks. It then compares the frames
 * written, the task's failure text and the session's flags.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device_session_fixture.h"
#include "shared/errors.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;
using Operation = std::function<Task<void>(DeviceSessionController&)>;

// Pairs an operation with a label for SCOPED_TRACE, so that a failing loop iteration names its
// operation.
struct NamedOperation {
  const char* name;
  Operation run;
};

// Built once as a function-local static and reused by each test that loops over all six
// operations.
const std::vector<NamedOperation>& calibrationOperations() {
  static const std::vector<NamedOperation> operations = {
      {"query", [](DeviceSessionController& s) { return s.queryCalibrationData(); }},
      {"white", [](DeviceSessionController& s) { return s.captureWhiteCalibration(); }},
      {"black", [](DeviceSessionController& s) { return s.captureBlackCalibration(); }},
      {"first", [](DeviceSessionController& s) { return s.captureBlackCalibrationFirstHalf(); }},
      {"second", [](DeviceSessionController& s) { return s.captureBlackCalibrationSecondHalf(); }},
      {"save", [](DeviceSessionController& s) { return s.saveCalibrationData(); }},
  };
  return operations;
}

class DeviceSessionCalibrationTest : public DeviceSessionFixture {
 protected:
  // A board that is identified, not locked, not overexposed and accepts every calibration command.
  void connectCooperativeBoard(std::uint8_t status = 0x00) {
    // The status byte of the sensor record drives the pre-check. 0x00 means neither locked nor
    // overexposed, so captures proceed.
    answer(1, 129, sensorRecord(status));
    // Command 5 answers with the 16-byte calibration record that every capture reads back after
    // capturing.
    answer(5, 133, calibrationRecord());
    // Commands 6, 7 and 8 are acknowledged with empty answers.
    answer(6, 134, {});
    answer(7, 135, {});
    answer(8, 136, {});
    // Connects last, so the board's answers are already scripted when the identity query goes out.
    connectIdentified();
  }

  // Starts the operation and drains the scheduler, then returns the failure text, or an empty
  // string on success. The operation must finish within that drain, since failureOf expects a
  // ready task.
  std::string run(const Operation& operation) {
    auto task = operation(*session);
    task.start();
    scheduler.runUntilIdle();
    return failureOf(task);
  }

  // The frames written after the identity query, without their times.
  std::vector<std::string> calibrationFrames() const {
    std::vector<std::string> frames;
    for (const auto& frame : framesWritten())
      frames.push_back(frame.substr(frame.find(' ') + 1));
    // Assumes the identity query was the first frame written, so after erasing it index 0 is the
    // operation's own first frame.
    frames.erase(frames.begin());  // the identity query
    return frames;
  }
};

// Every operation is tried twice. The first time there is no link at all. The second time the link
// is up but the board never answers, and each phase expects its own refusal.
TEST_F(DeviceSessionCalibrationTest, OperationsNeedALinkAndAnIdentifiedBoard) {
  for (const auto& operation : calibrationOperations()) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(run(operation.run), "串口未连接");
  }
  connect();  // the board stays silent: not identified
  const std::size_t notifications = notificationCount();
  const std::size_t written = framesWritten().size();
  for (const auto& operation : calibrationOperations()) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(run(operation.run), "设备未识别");
  }
  // The refusal for an unidentified board comes before any write or notification, and it is not
  // recorded as a calibration error.
  EXPECT_EQ(notificationCount(), notifications);
  EXPECT_EQ(framesWritten().size(), written);
  EXPECT_FALSE(session->calibrationErrorMessage());
}

TEST_F(DeviceSessionCalibrationTest, WhiteCaptureChecksTheSensorCapturesAndReadsBack) {
  connectCooperativeBoard();
  auto capture = session->captureWhiteCalibration();
  capture.start();
  // The capturing flag is set as soon as the task starts, before any answer is processed.
  EXPECT_TRUE(session->isCapturingWhite());
  scheduler.runUntilIdle();

  EXPECT_EQ(failureOf(capture), "");
  // A capture writes three frames in order: the sensor pre-check, the white capture command and a
  // calibration read-back.
  EXPECT_EQ(
      calibrationFrames(),
      (std::vector<std::string>{"AA 01 01 00 21 90 BB", "AA 06 00 02 10 BB", "AA 05 00 02 E0 BB"}));
  EXPECT_TRUE(session->whiteCaptured());
  EXPECT_FALSE(session->isCapturingWhite());
  EXPECT_FALSE(session->isLoadingCalibration());
  ASSERT_TRUE(session->calibrationData());
  // 0x10 is the first byte of calibrationRecord and 0xE7 its last. The read-back therefore splits
  // the record into eight background bytes followed by eight line bytes.
  EXPECT_EQ(session->calibrationData()->background()[0], 0x10);
  EXPECT_EQ(session->calibrationData()->line()[7], 0xE7);
  EXPECT_FALSE(session->calibrationErrorMessage());
}

// Opening the calibration page right after connecting: a capture pressed while the
// connection-time check still reads the calibration waits for that read instead of failing.
TEST_F(DeviceSessionCalibrationTest, CaptureDuringTheConnectionTimeReadWaitsForIt) {
  connectCooperativeBoard();
  TimerHandle answerLater;
  // Replaces the immediate command-5 answer with one sent 50 ms later, so the background read is
  // still pending when the capture starts at 10 ms. The capture's own read-back at 50 ms is
  // answered at 100 ms, still inside the 200 ms advanced.
  board[5] = [&](const ParsedSerialFrame&) {
    answerLater = scheduler.startTimer(
        50ms, [this] { transport->receive(frameOf(133, calibrationRecord())); });
    return std::vector<Bytes>{};
  };
  auto read = session->queryCalibrationDataInBackground();
  read.start();
  scheduler.advanceBy(10ms);
  auto capture = session->captureWhiteCalibration();
  capture.start();
  scheduler.advanceBy(200ms);

  EXPECT_EQ(failureOf(read), "");
  EXPECT_EQ(failureOf(capture), "");
  EXPECT_TRUE(session->whiteCaptured());
  // The identity query and the background read both go out at 0 ms. The capture's three frames
  // wait until the read's answer at 50 ms.
  EXPECT_EQ(framesWritten(),
            (std::vector<std::string>{"0 AA 04 00 03 70 BB", "0 AA 05 00 02 E0 BB",
                                      "50 AA 01 01 00 21 90 BB", "50 AA 06 00 02 10 BB",
                                      "50 AA 05 00 02 E0 BB"}));
  EXPECT_FALSE(session->calibrationErrorMessage());
}

TEST_F(DeviceSessionCalibrationTest, PreCheckRefusesLockedBeforeOverexposedWithoutCapturing) {
  struct Case {
    std::uint8_t status;
    const char* failure;
    const char* key;
  };
  // 0x03 sets both bits and must report the lock, so the lock is checked before overexposure.
  const Case cases[] = {
      {0x02, "calibration-locked", "errors.calibration.locked"},
      {0x03, "calibration-locked", "errors.calibration.locked"},
      {0x01, "calibration-overexposed", "errors.calibration.overexposed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    answer(1, 129, sensorRecord(c.status));
    answer(6, 134, {});
    // Each iteration connects afresh and disconnects at its end, so every status is checked on its
    // own link.
    connectIdentified();
    EXPECT_EQ(run([](DeviceSessionController& s) { return s.captureWhiteCalibration(); }),
              c.failure);
    // The pre-check frame is the last one written, so a refused board never receives the capture
    // command.
    EXPECT_EQ(framesWritten().back(), "0 AA 01 01 00 21 90 BB");
    EXPECT_EQ(session->calibrationErrorMessage(), std::optional<std::string>(c.failure));
    EXPECT_EQ(session->calibrationErrorUserMessage(), UserMessage(c.key));
    EXPECT_FALSE(session->isCapturingWhite());
    EXPECT_FALSE(session->whiteCaptured());
    auto disconnecting = serial->disconnect();
    disconnecting.start();
    scheduler.runUntilIdle();
  }
  // Across all three cases, not one white capture frame was written.
  for (const auto& frame : framesWritten())
    EXPECT_FALSE(frame.ends_with("AA 06 00 02 10 BB"));
}

TEST_F(DeviceSessionCalibrationTest, BoardReportingOverexposureFailsTheCapture) {
  connectCooperativeBoard();
  // Answers command 7 with an error report (answer 127) whose first byte names command 7, so the
  // report fails the black capture in progress.
  board[7] = [](const ParsedSerialFrame&) {
    return std::vector<Bytes>{frameOf(127, hexBytes("07 05"))};
  };
  EXPECT_EQ(run([](DeviceSessionController& s) { return s.captureBlackCalibration(); }),
            "calibration-overexposed");
  // The failure lands only in the calibration error, not in the session-wide error.
  EXPECT_FALSE(session->errorMessage());
  EXPECT_EQ(session->calibrationErrorMessage(),
            std::optional<std::string>("calibration-overexposed"));
  EXPECT_EQ(session->calibrationErrorUserMessage(), UserMessage("errors.calibration.overexposed"));
  EXPECT_FALSE(session->isCapturingBlack());
  EXPECT_FALSE(session->blackCaptured());
}

TEST_F(DeviceSessionCalibrationTest, SilentCaptureFailsAfterOneAttempt) {
  connectCooperativeBoard();
  // With no answer for command 6, the capture gets a single 800 ms attempt: it is still running at
  // 799 ms and fails at 800 ms.
  board.erase(6);
  auto capture = session->captureWhiteCalibration();
  capture.start();
  scheduler.advanceBy(799ms);
  EXPECT_TRUE(session->isCapturingWhite());
  scheduler.advanceBy(1ms);
  EXPECT_EQ(failureOf(capture), "设备响应超时");
  // Only the pre-check and one capture frame are written: no retry and no read-back.
  EXPECT_EQ(calibrationFrames(),
            (std::vector<std::string>{"AA 01 01 00 21 90 BB", "AA 06 00 02 10 BB"}));
  EXPECT_EQ(session->calibrationErrorUserMessage(), UserMessage("errors.device.responseTimeout"));
  EXPECT_FALSE(session->isCapturingWhite());
}

TEST_F(DeviceSessionCalibrationTest, HalfCapturesCompleteTheBlackLineOnlyTogether) {
  connectCooperativeBoard();
  const Operation first = [](DeviceSessionController& s) {
    return s.captureBlackCalibrationFirstHalf();
  };
  const Operation second = [](DeviceSessionController& s) {
    return s.captureBlackCalibrationSecondHalf();
  };

  // Capturing the second half twice still leaves the black line incomplete. blackCaptured turns
  // true only once both halves exist.
  EXPECT_EQ(run(second), "");
  EXPECT_EQ(run(second), "");
  EXPECT_TRUE(session->blackSecondHalfCaptured());
  EXPECT_FALSE(session->blackCaptured());
  EXPECT_EQ(run(first), "");
  EXPECT_TRUE(session->blackFirstHalfCaptured());
  EXPECT_TRUE(session->blackCaptured());
  // Each run writes three frames, so index 1 is the first run's second-half capture and index 7
  // the third run's first-half capture.
  EXPECT_EQ(calibrationFrames()[1], "AA 07 01 02 40 50 BB");
  EXPECT_EQ(calibrationFrames()[7], "AA 07 01 01 00 51 BB");

  // Clears all three black flags, after which the halves can be captured again in the other order.
  session->resetCalibrationProgress();
  EXPECT_FALSE(session->blackCaptured());
  EXPECT_FALSE(session->blackFirstHalfCaptured());
  EXPECT_FALSE(session->blackSecondHalfCaptured());
  EXPECT_EQ(run(first), "");
  EXPECT_EQ(run(second), "");
  EXPECT_TRUE(session->blackCaptured());
}

TEST_F(DeviceSessionCalibrationTest, SaveNeedsBothCapturesThenSavesAndReadsBack) {
  connectCooperativeBoard();
  const std::size_t notifications = notificationCount();
  // Save refuses until both white and black are captured, and it writes no frame and notifies no
  // one.
  EXPECT_EQ(run([](DeviceSessionController& s) { return s.saveCalibrationData(); }),
            "请先完成底色和线色采集");
  EXPECT_EQ(notificationCount(), notifications);
  EXPECT_TRUE(calibrationFrames().empty());

  EXPECT_EQ(run([](DeviceSessionController& s) { return s.captureWhiteCalibration(); }), "");
  EXPECT_EQ(run([](DeviceSessionController& s) { return s.captureBlackCalibration(); }), "");
  // White uses indices 0 to 2 and black's pre-check index 3, so index 4 is the black capture
  // frame.
  EXPECT_EQ(calibrationFrames()[4], "AA 07 01 00 C1 91 BB");
  const std::size_t before = calibrationFrames().size();

  auto save = session->saveCalibrationData();
  save.start();
  EXPECT_TRUE(session->isSavingCalibration());
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(save), "");
  const auto frames = calibrationFrames();
  // Saving adds exactly two frames, the save command and a calibration read-back, and both capture
  // flags survive it.
  EXPECT_EQ(
      std::vector<std::string>(frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end()),
      (std::vector<std::string>{"AA 08 00 06 70 BB", "AA 05 00 02 E0 BB"}));
  EXPECT_FALSE(session->isSavingCalibration());
  EXPECT_TRUE(session->whiteCaptured());
  EXPECT_TRUE(session->blackCaptured());
}

TEST_F(DeviceSessionCalibrationTest, MalformedCalibrationAnswerIsACalibrationError) {
  connectCooperativeBoard();
  // A 15-byte answer is one byte short of the 16-byte calibration record.
  answer(5, 133, Bytes(15, 0x00));
  EXPECT_EQ(run([](DeviceSessionController& s) { return s.queryCalibrationData(); }),
            "cmd=133 code=bad-length");
  EXPECT_EQ(session->calibrationErrorMessage(),
            std::optional<std::string>("cmd=133 code=bad-length"));
  // A decode diagnostic sets the calibration error text with no user message, unlike the lock,
  // overexposure and timeout failures.
  EXPECT_FALSE(session->calibrationErrorUserMessage());
  EXPECT_FALSE(session->isLoadingCalibration());
  EXPECT_FALSE(session->calibrationData());
}

TEST_F(DeviceSessionCalibrationTest, AnotherRequestDuringACaptureIsRefused) {
  connectCooperativeBoard();
  // Without a command-6 answer the capture keeps waiting, so a second request can arrive while it
  // is pending.
  board.erase(6);
  auto capture = session->captureWhiteCalibration();
  capture.start();
  scheduler.advanceBy(100ms);
  auto query = session->queryCalibrationData();
  query.start();
  // The query is refused at once. The capture keeps waiting and completes when its answer is
  // delivered by hand.
  EXPECT_EQ(failureOf(query), "已有待处理请求");
  receive(frameOf(134));
  EXPECT_EQ(failureOf(capture), "");
  EXPECT_TRUE(session->whiteCaptured());
}

TEST_F(DeviceSessionCalibrationTest, DisconnectionClearsProgressButKeepsTheCalibrationData) {
  connectCooperativeBoard();
  EXPECT_EQ(run([](DeviceSessionController& s) { return s.captureWhiteCalibration(); }), "");
  EXPECT_EQ(run([](DeviceSessionController& s) { return s.captureBlackCalibration(); }), "");
  // From here the capture is never answered, so it is still pending when the port is unplugged.
  board.erase(6);
  auto capture = session->captureWhiteCalibration();
  capture.start();
  scheduler.advanceBy(100ms);
  ASSERT_TRUE(session->isCapturingWhite());

  transport->unplug();
  scheduler.runUntilIdle();
  // Unplugging fails the pending capture and clears every capture flag. The calibration data read
  // earlier stays, with 0x10 still first in its background.
  EXPECT_EQ(failureOf(capture), "串口已断开");
  EXPECT_FALSE(session->isCapturingWhite());
  EXPECT_FALSE(session->whiteCaptured());
  EXPECT_FALSE(session->blackCaptured());
  EXPECT_FALSE(session->blackFirstHalfCaptured());
  EXPECT_FALSE(session->blackSecondHalfCaptured());
  EXPECT_FALSE(session->calibrationErrorMessage());
  ASSERT_TRUE(session->calibrationData());
  EXPECT_EQ(session->calibrationData()->background()[0], 0x10);
}

}  // namespace
}  // namespace vantrel::testing
