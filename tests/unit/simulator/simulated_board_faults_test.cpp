/*
 * Checks that each BoardFaults setting changes what the simulated board sends back. roundTrip
 * sends bytes, lets the virtual scheduler run and returns everything received in that window. The
 * first tests cover faults in the normal application: ignored pings, dropped, late or CRC-damaged
 * answers, noise bytes, identity bytes and missing calibration. BootloaderFaultsTest starts each
 * board in its bootloader and walks part of an upgrade, so refused frames and cable pulls can be
 * checked at a chosen step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "features/device_session/device_commands.h"
#include "features/firmware/iap_frame.h"
#include "features/firmware/iap_reply_scanner.h"
#include "simulator/opening_block.h"
#include "simulator/seeded_random.h"
#include "unit/simulator/board_harness.h"

namespace vantrel::sim {
namespace {

using testing::BoardHarness;
namespace dc = device_command;

// The device-information query with an empty payload. Its answer is 14 bytes on the wire.
const Bytes kInfoQuery = encodeStandardFrame(dc::kDeviceInfoQuery, Bytes{});

// Sends `bytes`, waits `wait`, returns everything that came back.
Bytes roundTrip(BoardHarness& harness, const Bytes& bytes, Duration wait = 50ms) {
  harness.send(bytes);
  harness.scheduler.advanceBy(wait);
  // Takes the collected bytes, so each roundTrip sees only its own answer.
  return harness.takeBytes();
}

Bytes infoAnswer(BoardHarness& harness) {
  // Builds the expected answer frame from the record the board reports now.
  return encodeStandardFrame(dc::kDeviceInfoAnswer, harness.board->deviceInfoRecord());
}

// A ping (0xCC) gets no echo, while a full frame still gets its 14-byte answer.
TEST(SimulatedBoardFaults, IgnoreHandshakeLeavesPingsUnansweredButFramesAnswered) {
  BoardSettings settings;
  settings.faults.ignoreHandshake = true;
  BoardHarness harness(settings);
  EXPECT_TRUE(roundTrip(harness, {0xCC}).empty());
  EXPECT_EQ(roundTrip(harness, kInfoQuery).size(), 14u);
}

// With N = 2, the second and fourth answers are dropped.
TEST(SimulatedBoardFaults, DropsEveryNthAnswer) {
  BoardSettings settings;
  settings.faults.dropEveryNthAnswer = 2;
  BoardHarness harness(settings);
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 4; ++i)
    sizes.push_back(roundTrip(harness, kInfoQuery).size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{14, 0, 14, 0}));
  // Pings are not answers to count.
  EXPECT_EQ(roundTrip(harness, {0xCC}), Bytes{0xCC});
}

// A ping normally comes back at 87 + 300 + 87 = 474 us, and the fault adds 700 ms on top.
TEST(SimulatedBoardFaults, AnswersLate) {
  BoardSettings settings;
  settings.faults.answerDelay = 700ms;
  BoardHarness harness(settings);
  harness.send({0xCC});
  harness.scheduler.advanceBy(1s);
  ASSERT_EQ(harness.chunks.size(), 1u);
  EXPECT_EQ(harness.chunks[0].at, 474us + 700ms);
}

// With N = 2, the second answer fails decoding, while its first 11 bytes match the good answer.
TEST(SimulatedBoardFaults, CorruptsTheCrcOfEveryNthAnswer) {
  BoardSettings settings;
  settings.faults.corruptCrcEveryNth = 2;
  BoardHarness harness(settings);
  const Bytes good = roundTrip(harness, kInfoQuery);
  EXPECT_TRUE(decodeStandardFrame(good).isSuccess());
  const Bytes bad = roundTrip(harness, kInfoQuery);
  ASSERT_EQ(bad.size(), 14u);
  EXPECT_FALSE(decodeStandardFrame(bad).isSuccess());
  EXPECT_EQ(Bytes(bad.begin(), bad.begin() + 11), Bytes(good.begin(), good.begin() + 11))
      << "only the CRC differs (run time unchanged within the test)";
}

// Five noise bytes come first, so 5 + 14 = 19 bytes arrive and the answer proper starts at index
// 5.
TEST(SimulatedBoardFaults, SendsNoiseInFrontOfEveryAnswer) {
  BoardSettings settings;
  settings.faults.noiseBytesBeforeAnswer = 5;
  BoardHarness harness(settings);
  const Bytes received = roundTrip(harness, kInfoQuery);
  ASSERT_EQ(received.size(), 19u);
  EXPECT_EQ(Bytes(received.begin() + 5, received.end()), infoAnswer(harness));
  // The same seed gives the same noise.
  BoardHarness twin(settings);
  EXPECT_EQ(roundTrip(twin, kInfoQuery), received);
}

// Each case applies one fault, or none, and checks one byte of the info answer. Byte 0 is 0xFF for
// unprogrammed hardware. Byte 5 is 1 for either bootloader fault and 0 with no fault.
TEST(SimulatedBoardFaults, IdentityFaults) {
  struct Case {
    std::function<void(BoardFaults&)> set;
    std::size_t index;
    std::uint8_t value;
  };
  const Case cases[] = {
      {[](BoardFaults& f) { f.unprogrammedHardware = true; }, 0, 0xFF},
      {[](BoardFaults& f) { f.startInBootloader = true; }, 5, 1},
      {[](BoardFaults& f) { f.noValidApplication = true; }, 5, 1},
      {[](BoardFaults&) {}, 5, 0},
  };
  // A fresh settings object and harness per case keep faults from carrying over.
  for (const auto& c : cases) {
    BoardSettings settings;
    c.set(settings.faults);
    BoardHarness harness(settings);
    const auto frames = harness.exchange(dc::kDeviceInfoQuery);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload()[c.index], c.value) << c.index;
  }
}

TEST(SimulatedBoardFaults, UncalibratedBoardReadsZeros) {
  BoardSettings settings;
  settings.faults.uncalibrated = true;
  BoardHarness harness(settings);
  // Without calibration the 16-byte calibration answer is all zeros.
  EXPECT_EQ(harness.exchange(dc::kCalibrationQuery)[0].payload(), Bytes(16, 0));
}

// Bootloader faults: a board that starts in its bootloader.
class BootloaderFaultsTest : public ::testing::Test {
 protected:
  // startInBootloader is always set before the test's own fault. The harness lives in an optional
  // because it can only be built once the settings are known.
  BoardHarness& start(std::function<void(BoardFaults&)> set) {
    BoardSettings settings;
    settings.faults.startInBootloader = true;
    set(settings.faults);
    harness.emplace(settings);
    return *harness;
  }
  // A 100-byte image from seed 3. image must stay declared before begin, which reads it during
  // member initialization.
  const Bytes image = randomBytes(100, 3);
  // Encodes an opening block describing version 0x30 for this image and wraps it in the begin
  // frame.
  const Bytes begin = buildIapBeginEncryptedFrame(OpeningBlock::describe(0x30, image).encode());
  std::optional<BoardHarness> harness;
};

// Begin is bootloader frame 1, so the first erase (frame 2) is the one refused. The 500 ms wait
// leaves room for erasing.
TEST_F(BootloaderFaultsTest, RejectsTheNthBootloaderFrame) {
  BoardHarness& board = start([](BoardFaults& f) { f.rejectBootloaderFrame = 2; });
  EXPECT_EQ(roundTrip(board, begin), buildIapReply(IapAckStatus::accepted));
  EXPECT_EQ(roundTrip(board, buildIapEraseFrame(), 500ms), buildIapReply(IapAckStatus::rejected));
  // The refused erase left the existing application valid.
  EXPECT_TRUE(board.board->bootloader().validApplication().has_value()) << "nothing erased";
  EXPECT_EQ(roundTrip(board, buildIapEraseFrame(), 500ms), buildIapReply(IapAckStatus::accepted));
}

// Begin, erase and every program chunk go through. The first verify frame gets no reply, and the
// harness sees the cable pulled with the board powered off.
TEST_F(BootloaderFaultsTest, PullsTheCableAtTheChosenUpgradeStage) {
  BoardHarness& board = start([](BoardFaults& f) { f.disconnectAtStage = UpgradeStage::verify; });
  EXPECT_EQ(roundTrip(board, begin), buildIapReply(IapAckStatus::accepted));
  EXPECT_EQ(roundTrip(board, buildIapEraseFrame(), 500ms), buildIapReply(IapAckStatus::accepted));
  for (const Bytes& chunk : splitFirmwareChunks(image)) {
    EXPECT_EQ(roundTrip(board, buildIapProgramFrame(chunk)), buildIapReply(IapAckStatus::accepted));
  }
  EXPECT_FALSE(board.unplugged);
  EXPECT_TRUE(
      roundTrip(board, buildIapVerifyFrame(Bytes(image.begin(), image.begin() + 64))).empty());
  EXPECT_TRUE(board.unplugged);
  EXPECT_EQ(board.board->power(), SimulatedBoard::Power::off);
}

// The board stops after exactly 10 received bytes, before the rest of the begin frame, so nothing
// is answered.
TEST_F(BootloaderFaultsTest, PullsTheCableAfterNBytes) {
  BoardHarness& board = start([](BoardFaults& f) { f.disconnectAfterBytes = 10; });
  EXPECT_TRUE(roundTrip(board, begin).empty());
  EXPECT_TRUE(board.unplugged);
  EXPECT_EQ(board.board->bytesReceived(), 10u);
}

// The cable is pulled at the first program frame, after the erase.
TEST_F(BootloaderFaultsTest, AnInterruptedUpgradeComesBackInTheBootloader) {
  BoardHarness& board = start([](BoardFaults& f) { f.disconnectAtStage = UpgradeStage::write; });
  roundTrip(board, begin);
  roundTrip(board, buildIapEraseFrame(), 500ms);
  roundTrip(board, buildIapProgramFrame(Bytes(image.begin(), image.begin() + 64)));
  ASSERT_TRUE(board.unplugged);
  // Plugging back in with a no-op receiver and a no-op callback powers the board up again. After
  // 600 ms it runs, but in its bootloader.
  board.board->attach([](ByteView) {}, [] {});
  board.scheduler.advanceBy(600ms);
  EXPECT_EQ(board.board->power(), SimulatedBoard::Power::running);
  EXPECT_EQ(board.board->runMode(), DeviceRunMode::bootloader);
}

}  // namespace
}  // namespace vantrel::sim
