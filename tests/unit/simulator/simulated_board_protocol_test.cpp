/*
 * Checks the simulated board's serial protocol against the shared frame codecs. The areas covered
 * are: ping echo, framing (CRC, length, silence gaps), timing measured from wire arrival, each
 * query and its error reports, calibration captures, QC reads, system actions and the periodic
 * sensor stream. Most tests use BoardHarness, whose exchange sends one frame, waits and returns
 * the parsed answers. A few feed bytes straight into the board with receiveByte and explicit
 * arrival times, which lets delivery lag behind the wire.
 */
#include <gtest/gtest.h>

#include "features/device_session/calibration_data.h"
#include "features/device_session/device_commands.h"
#include "features/device_session/device_error_report.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_sensor_sample.h"
#include "simulator/wire_timing.h"
#include "unit/simulator/board_harness.h"

namespace vantrel::sim {
namespace {

using testing::BoardHarness;
namespace dc = device_command;

// The expected refusal: an error-report frame whose payload is the refused command followed by the
// error code.
ParsedSerialFrame errorReport(std::uint8_t command, BoardErrorCode code) {
  return ParsedSerialFrame(dc::kErrorReport, {command, static_cast<std::uint8_t>(code)});
}

TEST(SimulatedBoardHandshake, AnswersAPingBetweenFramesInBothRunModes) {
  // A fresh board per run mode. Both must echo the ping at the same time.
  for (bool bootloader : {false, true}) {
    BoardSettings settings;
    settings.faults.startInBootloader = bootloader;
    BoardHarness harness(settings);
    harness.send({0xCC});
    harness.scheduler.advanceBy(10ms);
    // 87 us to reach the board, 300 us to answer, 87 us back.
    ASSERT_EQ(harness.chunks.size(), 1u) << "bootloader " << bootloader;
    EXPECT_EQ(harness.chunks[0].at, 474us);
    EXPECT_EQ(harness.chunks[0].bytes, Bytes{0xCC});
  }
}

// A 0xCC byte is treated as a ping only between frames.
TEST(SimulatedBoardHandshake, TreatsCcInsideAFrameAsFrameData) {
  BoardHarness harness;
  // Command 0xCC: the byte is part of the frame, so the board reports an unknown command and
  // answers no ping.
  const auto frames = harness.exchange(0xCC);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], errorReport(0xCC, BoardErrorCode::unknownCommand));
  // A QC request whose check byte is 0xCC (type 0x33) is answered as a QC request.
  const auto qc = harness.exchange(dc::kQcRead, {'G', 'Q', 'C', '1', 0xA5, 0x5A, 0x33, 0xCC});
  ASSERT_EQ(qc.size(), 1u);
  // The answer uses command 218, with the type 0x33 echoed first. The check byte is type ^ 0xFF,
  // so 0x33 gives 0xCC.
  EXPECT_EQ(qc[0], ParsedSerialFrame(218, {0x33, 3}));
}

// Neither broken frame gets any answer, not even an error report. Each 30 ms wait is longer than
// the 20 ms silence limit.
TEST(SimulatedBoardFrames, IgnoresFramesWithABadCrcOrLength) {
  BoardHarness harness;
  harness.send({0xAA, 0x04, 0x00, 0x03, 0x71, 0xBB});  // CRC off by one
  harness.scheduler.advanceBy(30ms);
  harness.send({0xAA, 0x04, 0x01, 0x03, 0x70, 0xBB});  // length byte claims one more byte
  harness.scheduler.advanceBy(30ms);
  EXPECT_TRUE(harness.chunks.empty());
  // The incomplete frame is dropped after 20 ms of silence; the next request is answered.
  const auto frames = harness.exchange(dc::kDeviceInfoQuery);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command(), dc::kDeviceInfoAnswer);
}

// The bytes are stamped 87 us apart but handed over with a 30 ms pause after the third. The gap is
// measured between arrival stamps, so the frame is not dropped as stale.
TEST(SimulatedBoardFrames, TimesGapsByArrivalOnTheWireNotByALateDelivery) {
  BoardHarness harness;
  const Bytes query = encodeStandardFrame(dc::kDeviceInfoQuery, {});
  // The bytes came back to back, but a busy program hands the second half over 30 ms late.
  for (std::size_t i = 0; i < query.size(); ++i) {
    if (i == 3) harness.scheduler.advanceBy(30ms);
    // Adds an arrival stamp of (i + 1) * 87 us, close to the real back-to-back timing.
    harness.board->receiveByte(query[i], TimePoint(87us * static_cast<int>(i + 1)));
  }
  harness.scheduler.advanceBy(10ms);
  const auto frames = harness.takeFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command(), dc::kDeviceInfoAnswer);
}

// The answer leaves at 521 + 300 = 821 us and arrives at 821 + 1215 = 2036 us. When the request is
// handed over after that, the answer is delivered at once, as with SerialLine::sendFrom.
TEST(SimulatedBoardFrames, AnswersAsOfTheArrivalOfTheRequestsLastByteHoweverLateItIsHandedOver) {
  // Request: 6 bytes (the last at 521 us); processing 300 us; answer: 14 bytes (1215 us).
  const struct {
    Duration handedOverAt;
    TimePoint answerArrives;
  } cases[] = {
      {521us, 2036us},  // on time
      {700us, 2036us},  // late, before the answer falls due
      {1ms, 2036us},    // after the answer fell due: it left at 821 us all the same
      {30ms, 30ms},     // after the answer arrived: it is handed over at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handedOverAt.count());
    BoardHarness harness;
    const Bytes query = encodeStandardFrame(dc::kDeviceInfoQuery, {});
    harness.scheduler.advanceBy(c.handedOverAt);
    for (std::size_t i = 0; i < query.size(); ++i)
      harness.board->receiveByte(query[i], TimePoint(wireTime(i + 1, 115200, 10)));
    harness.scheduler.advanceBy(50ms);
    ASSERT_EQ(harness.chunks.size(), 1u);
    EXPECT_EQ(harness.chunks[0].at, c.answerArrives);
    EXPECT_EQ(harness.takeFrames().at(0).command(), dc::kDeviceInfoAnswer);
  }
}

// Run time is the start value plus whole seconds elapsed: 100 + 2.5 s gives 102, the second
// payload byte.
TEST(SimulatedBoardFrames, AnswersTheDeviceInformationQuery) {
  BoardSettings settings;
  settings.identity.startRuntimeSeconds = 100;
  BoardHarness harness(settings);
  harness.scheduler.advanceBy(2500ms);
  harness.sendFrame(dc::kDeviceInfoQuery);
  harness.scheduler.advanceBy(10ms);
  ASSERT_EQ(harness.chunks.size(), 1u);
  // Command 132 carries an 8-byte payload, and 8 + 6 framing bytes make the 14 bytes on the wire.
  EXPECT_EQ(harness.chunks[0].bytes,
            encodeStandardFrame(132, Bytes{0x12, 102, 0, 0, 0, 0x00, 0x21, 0x01}));
  // Request: 6 bytes (521 us); processing 300 us; answer: 14 bytes (1215 us).
  EXPECT_EQ(harness.chunks[0].at, 2500ms + 521us + 300us + 1215us);
}

// The sensor query takes payload 0x00 and answers with the 20-byte record. Its status byte 0 means
// neither the overexposed nor the locked bit is set.
TEST(SimulatedBoardFrames, AnswersTheSensorQueryWithADecodableRecord) {
  BoardHarness harness;
  const auto frames = harness.exchange(dc::kSensorQuery, {0x00});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command(), dc::kSensorAnswer);
  EXPECT_EQ(frames[0].payload().size(), 20u);
  EXPECT_TRUE(decodeDeviceSensorSample(frames[0].payload()).isSuccess());
  EXPECT_EQ(frames[0].payload()[0], 0x00) << "neither overexposed nor locked";
}

TEST(SimulatedBoardFrames, KeepsAnAccountOfTheSentSensorRecordsOnlyOnceAskedTo) {
  BoardHarness harness;
  harness.exchange(dc::kSensorQuery, {0x00});
  // A board left polling for hours keeps nothing.
  EXPECT_TRUE(harness.board->sentSensorRecords().empty());

  // From here on each sent record is kept, in order, and must equal the payloads received.
  harness.board->keepSentSensorRecords();
  const auto first = harness.exchange(dc::kSensorQuery, {0x00});
  const auto second = harness.exchange(dc::kSensorQuery, {0x00});
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(harness.board->sentSensorRecords(),
            (std::vector<Bytes>{first[0].payload(), second[0].payload()}));
}

// For the two QC cases, the check byte must be type ^ 0xFF. In the first, 0x01 needs 0xFE, so 0xFF
// fails. The second has the right check byte but 'GQC2' in place of 'GQC1'.
TEST(SimulatedBoardFrames, RefusesBadRequestsWithAnErrorReport) {
  struct Case {
    std::uint8_t command;
    Bytes payload;
    BoardErrorCode code;
  };
  const Case cases[] = {
      {0x33, {}, BoardErrorCode::unknownCommand},
      {dc::kSensorQuery, {0x01}, BoardErrorCode::badPayload},
      {dc::kSensorQuery, {}, BoardErrorCode::badPayload},
      {dc::kDeviceInfoQuery, {0x00}, BoardErrorCode::badPayload},
      {dc::kCalibrationQuery, {0x00}, BoardErrorCode::badPayload},
      {dc::kWhiteCapture, {0x00}, BoardErrorCode::badPayload},
      {dc::kBlackCapture, {0x03}, BoardErrorCode::badPayload},
      {dc::kBlackCapture, {}, BoardErrorCode::badPayload},
      {dc::kSaveCalibration, {}, BoardErrorCode::capturesIncomplete},
      {dc::kSystemAction, {0x03}, BoardErrorCode::badPayload},
      {dc::kQcRead, {'G', 'Q', 'C', '1', 0xA5, 0x5A, 0x01, 0xFF}, BoardErrorCode::badPayload},
      {dc::kQcRead, {'G', 'Q', 'C', '2', 0xA5, 0x5A, 0x01, 0xFE}, BoardErrorCode::badPayload},
  };
  // One board serves every case, so each refusal must leave it ready for the next request.
  BoardHarness harness;
  for (const auto& c : cases) {
    const auto frames = harness.exchange(c.command, c.payload);
    ASSERT_EQ(frames.size(), 1u) << int(c.command);
    EXPECT_EQ(frames[0], errorReport(c.command, c.code)) << int(c.command);
    // Decoding the payload must give back the refused command.
    const auto report = decodeDeviceErrorReport(frames[0].payload());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->command(), c.command);
  }
}

// For each black-capture plan, the board runs the same sequence while the line keeps sweeping:
// white capture, then the black captures, then save. Stored levels must be within 3 of gain times
// the model's floor and line levels.
TEST(SimulatedBoardCalibration, CapturesSeeWhatTheStepAsksForWhereverTheLineHappensToBe) {
  struct Case {
    const char* name;
    // The payloads of the black-line captures, in order; save is refused until the last.
    std::vector<Bytes> blackCaptures;
  };
  for (const Case& c : {Case{"whole line", {{0x00}}}, Case{"halves", {{0x01}, {0x02}}},
                        Case{"halves, second first", {{0x02}, {0x01}}}}) {
    SCOPED_TRACE(c.name);
    BoardSettings settings;
    settings.faults.uncalibrated = true;  // the line sweeps as it does by default
    BoardHarness harness(settings);
    EXPECT_EQ(harness.exchange(dc::kCalibrationQuery),
              std::vector{ParsedSerialFrame(dc::kCalibrationAnswer, Bytes(16, 0))});

    EXPECT_EQ(harness.exchange(dc::kWhiteCapture), std::vector{ParsedSerialFrame(134, {})});
    for (const Bytes& payload : c.blackCaptures) {
      EXPECT_EQ(harness.exchange(dc::kSaveCalibration)[0],
                errorReport(dc::kSaveCalibration, BoardErrorCode::capturesIncomplete));
      // Moving 700 ms between captures means each capture sees the line somewhere else.
      harness.scheduler.advanceBy(std::chrono::milliseconds(700));  // the line moves on
      EXPECT_EQ(harness.exchange(dc::kBlackCapture, payload),
                std::vector{ParsedSerialFrame(135, {})});
    }
    EXPECT_EQ(harness.exchange(dc::kSaveCalibration), std::vector{ParsedSerialFrame(136, {})});

    const auto saved = harness.exchange(dc::kCalibrationQuery);
    ASSERT_EQ(saved.size(), 1u);
    const auto data = decodeCalibrationData(saved[0].payload());
    ASSERT_TRUE(data.isSuccess());
    for (std::size_t i = 0; i < 8; ++i) {
      const double gain = settings.sensor.gains[i];
      EXPECT_NEAR(data.record()->background()[i], gain * SensorModel::kFloorLevel, 3) << i;
      EXPECT_NEAR(data.record()->line()[i], gain * SensorModel::kLineLevel, 3) << i;
    }
  }
}

// Status bit 0x01 is overexposure and 0x02 is the lock. With both set, the refusal reports the
// lock.
TEST(SimulatedBoardCalibration, RefusesCapturesWhenOverexposedOrLocked) {
  struct Case {
    bool overexposed;
    bool locked;
    std::uint8_t status;
    BoardErrorCode code;
  };
  const Case cases[] = {
      {true, false, 0x01, BoardErrorCode::overexposed},
      {false, true, 0x02, BoardErrorCode::calibrationLocked},
      {true, true, 0x03, BoardErrorCode::calibrationLocked},
  };
  for (const auto& c : cases) {
    BoardSettings settings;
    settings.faults.overexposed = c.overexposed;
    settings.faults.calibrationLocked = c.locked;
    BoardHarness harness(settings);
    EXPECT_EQ(harness.exchange(dc::kSensorQuery, {0x00})[0].payload()[0], c.status);
    EXPECT_EQ(harness.exchange(dc::kWhiteCapture)[0], errorReport(dc::kWhiteCapture, c.code));
    EXPECT_EQ(harness.exchange(dc::kBlackCapture, {0x00})[0],
              errorReport(dc::kBlackCapture, c.code));
  }
}

// entries[2] is QC type 3, since types run from 1 and indices from 0. That entry answers {3, 2},
// and every other type answers with 0 second and the length in the table.
TEST(SimulatedBoardQc, AnswersEveryEntryInTheReplyLayout) {
  BoardSettings settings;
  settings.qc.entries[2] = QcEntryState::corrupt;
  BoardHarness harness(settings);
  const std::size_t presentLengths[] = {18, 3, 0, 6, 3, 3, 8};
  for (std::uint8_t type = 1; type <= 7; ++type) {
    // The request is magic 'GQC1', 0xA5 0x5A, the type, then the type's check byte (type ^ 0xFF).
    const Bytes request{'G',  'Q',  'C',  '1',
                        0xA5, 0x5A, type, static_cast<std::uint8_t>(type ^ 0xFF)};
    const auto frames = harness.exchange(dc::kQcRead, request);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command(), 218);
    const Bytes& payload = frames[0].payload();
    EXPECT_EQ(payload[0], type);
    if (type == 3) {
      EXPECT_EQ(payload, (Bytes{3, 2}));
    } else {
      EXPECT_EQ(payload[1], 0);
      EXPECT_EQ(payload.size(), presentLengths[type - 1]);
    }
  }
}

// Restart answers 144 at once and reboots. A ping sent then goes unanswered through 400 ms of
// booting, and one sent 600 ms after the restart is echoed. Run time counts again from the reboot,
// ignoring the start value of 1000.
TEST(SimulatedBoardSystemAction, RestartIsSilentForTheBootTimeAndResetsTheRunTime) {
  BoardSettings settings;
  settings.identity.startRuntimeSeconds = 1000;
  BoardHarness harness(settings);
  harness.scheduler.advanceBy(3s);
  harness.sendFrame(dc::kSystemAction, {0x01});
  harness.scheduler.advanceBy(2ms);
  EXPECT_EQ(harness.takeBytes(), encodeStandardFrame(144, Bytes{}));
  // Rebooting: pings go unanswered.
  harness.send({0xCC});
  harness.scheduler.advanceBy(400ms);
  EXPECT_TRUE(harness.chunks.empty());
  EXPECT_EQ(harness.board->power(), SimulatedBoard::Power::booting);
  harness.scheduler.advanceBy(200ms);
  harness.send({0xCC});
  harness.scheduler.advanceBy(2ms);
  EXPECT_EQ(harness.takeBytes(), Bytes{0xCC});
  harness.scheduler.advanceBy(1500ms);
  const auto info = harness.exchange(dc::kDeviceInfoQuery);
  ASSERT_EQ(info.size(), 1u);
  const auto decoded = decodeDeviceInfo(info[0].payload());
  ASSERT_TRUE(decoded.isSuccess());
  EXPECT_EQ(decoded.record()->runtimeSeconds(), 1u);
  EXPECT_EQ(decoded.record()->runMode(), DeviceRunMode::normal);
}

// Action 0x02 answers 144, and after 600 ms the board runs its bootloader with no software version
// in its info.
TEST(SimulatedBoardSystemAction, EnterBootloaderComesBackInBootloaderMode) {
  BoardHarness harness;
  EXPECT_EQ(harness.exchange(dc::kSystemAction, {0x02})[0], ParsedSerialFrame(144, {}));
  harness.scheduler.advanceBy(600ms);
  const auto info = harness.exchange(dc::kDeviceInfoQuery);
  ASSERT_EQ(info.size(), 1u);
  const auto decoded = decodeDeviceInfo(info[0].payload());
  ASSERT_TRUE(decoded.isSuccess());
  EXPECT_EQ(decoded.record()->runMode(), DeviceRunMode::bootloader);
  EXPECT_FALSE(decoded.record()->softwareVersionRaw().has_value());
  // The application's commands wait for the application.
  EXPECT_EQ(harness.exchange(dc::kSensorQuery, {0x00})[0],
            errorReport(dc::kSensorQuery, BoardErrorCode::notInBootloader));
  EXPECT_EQ(harness.exchange(0x33)[0], errorReport(0x33, BoardErrorCode::unknownCommand));
  // Restart from the bootloader starts the (still valid) application.
  harness.exchange(dc::kSystemAction, {0x01});
  harness.scheduler.advanceBy(600ms);
  EXPECT_EQ(harness.board->runMode(), DeviceRunMode::normal);
}

// With a 20 ms interval, reports go out at 20, 40, 60 and 80 ms. The 26-byte report of 100 ms
// needs about 2.3 ms more on the wire.
TEST(SimulatedBoardStream, SendsSensorReportsAtTheSetRate) {
  BoardSettings settings;
  settings.sensor.streamInterval = 20ms;
  BoardHarness harness(settings);
  harness.scheduler.advanceBy(100ms);
  const auto frames = harness.takeFrames();
  ASSERT_EQ(frames.size(), 4u);  // at 20, 40, 60 and 80 ms; the one of 100 ms is still on the wire
  for (const auto& frame : frames) {
    EXPECT_EQ(frame.command(), dc::kSensorReport);
    EXPECT_EQ(frame.payload().size(), 20u);
  }
  // An interval of zero stops the stream.
  harness.board->setStreamInterval(Duration::zero());
  harness.scheduler.advanceBy(100ms);
  EXPECT_EQ(harness.takeFrames().size(), 1u);  // only the one already on the wire
}

}  // namespace
}  // namespace vantrel::sim
