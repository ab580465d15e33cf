/*
 * Drives a whole firmware upgrade through the simulated bootloader, and each refusal along the
 * way. The fixture switches the board to its bootloader with system action 0x02 and waits for the
 * reboot. iap then sends one bootloader frame and returns the bytes that came back. The accepted
 * order is begin (an opening block naming version and image), erase, program chunks, verify
 * chunks, then end or exit. Tests check board time, flash contents and run mode at each step.
 */
#include <gtest/gtest.h>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_info.h"
#include "features/firmware/iap_frame.h"
#include "features/firmware/iap_reply_scanner.h"
#include "simulator/opening_block.h"
#include "simulator/seeded_random.h"
#include "unit/simulator/board_harness.h"

namespace vantrel::sim {
namespace {

using testing::BoardHarness;

// The accepted and rejected reply frames compared against whole answers.
const Bytes kAccepted = buildIapReply(IapAckStatus::accepted);
const Bytes kRejected = buildIapReply(IapAckStatus::rejected);

// A board already switched to its bootloader.
class BootloaderTest : public ::testing::Test {
 protected:
  // Runs before every test: system action 0x02, then 600 ms so the reboot into the bootloader
  // completes.
  BootloaderTest() {
    harness.exchange(device_command::kSystemAction, {0x02});
    harness.scheduler.advanceBy(600ms);
    EXPECT_EQ(harness.board->runMode(), DeviceRunMode::bootloader);
  }

  // Sends one bootloader frame and returns what came back within `wait`.
  Bytes iap(const Bytes& frame, Duration wait = 50ms) {
    harness.send(frame);
    harness.scheduler.advanceBy(wait);
    return harness.takeBytes();
  }

  // Programs every chunk first, then verifies every chunk from the start. An ASSERT failure
  // returns only from this helper; the calling test goes on.
  void writeAndVerify(const Bytes& image) {
    for (const Bytes& chunk : splitFirmwareChunks(image)) {
      ASSERT_EQ(iap(buildIapProgramFrame(chunk)), kAccepted);
    }
    for (const Bytes& chunk : splitFirmwareChunks(image)) {
      ASSERT_EQ(iap(buildIapVerifyFrame(chunk)), kAccepted);
    }
  }

  // Yields nullopt unless exactly one frame came back.
  std::optional<DeviceInfo> deviceInfo() {
    const auto frames = harness.exchange(device_command::kDeviceInfoQuery);
    if (frames.size() != 1) return std::nullopt;
    return decodeDeviceInfo(frames[0].payload()).record();
  }

  BoardHarness harness;
  // 130 bytes from seed 7, which split into chunks of 64, 64 and 2 bytes.
  const Bytes image = randomBytes(130, 7);
};

// Wire times at 115200 baud: 24 bytes take 2083 us, 12 bytes 1042 us, 72 bytes 6250 us, and the
// 6-byte reply 521 us. Erasing adds 400 ms and programming a chunk adds 2 ms.
TEST_F(BootloaderTest, RunsAFullUpgradeFrameByFrameOnBoardTime) {
  const TimePoint start = harness.scheduler.now();
  harness.send(buildIapBeginEncryptedFrame(OpeningBlock::describe(0x22, image).encode()));
  harness.scheduler.advanceBy(10ms);
  ASSERT_EQ(harness.chunks.size(), 1u);
  // 24-byte frame (2083 us), 300 us processing, 6-byte reply (521 us).
  EXPECT_EQ(harness.chunks[0].at - start, 2083us + 300us + 521us);
  EXPECT_EQ(harness.takeBytes(), kAccepted);

  const TimePoint eraseStart = harness.scheduler.now();
  harness.send(buildIapEraseFrame());
  harness.scheduler.advanceBy(500ms);
  ASSERT_EQ(harness.chunks.size(), 1u);
  // 12-byte frame (1042 us), processing, 400 ms of erasing, reply.
  EXPECT_EQ(harness.chunks[0].at - eraseStart, 1042us + 300us + 400ms + 521us);
  EXPECT_EQ(harness.takeBytes(), kAccepted);
  EXPECT_TRUE(harness.board->bootloader().flash().isErased());

  const Bytes firstChunk(image.begin(), image.begin() + 64);
  const TimePoint programStart = harness.scheduler.now();
  harness.send(buildIapProgramFrame(firstChunk));
  harness.scheduler.advanceBy(20ms);
  ASSERT_EQ(harness.chunks.size(), 1u);
  // 72-byte frame (6250 us), processing, 2 ms of programming, reply.
  EXPECT_EQ(harness.chunks[0].at - programStart, 6250us + 300us + 2ms + 521us);
  EXPECT_EQ(harness.takeBytes(), kAccepted);
  // Programs the remaining chunks at offsets 64 and 128. std::min cuts the last chunk to the image
  // end, so it holds 2 bytes.
  for (std::size_t offset = 64; offset < image.size(); offset += 64) {
    const auto end =
        image.begin() + static_cast<std::ptrdiff_t>(std::min(offset + 64, image.size()));
    ASSERT_EQ(
        iap(buildIapProgramFrame(Bytes(image.begin() + static_cast<std::ptrdiff_t>(offset), end))),
        kAccepted);
  }
  EXPECT_TRUE(harness.board->bootloader().flash().matches(0, image));
  for (const Bytes& chunk : splitFirmwareChunks(image)) {
    ASSERT_EQ(iap(buildIapVerifyFrame(chunk)), kAccepted);
  }
  EXPECT_EQ(harness.board->bootloader().verifiedBytes(), image.size());

  EXPECT_EQ(iap(buildIapEndFrame()), kAccepted);
  // An accepted end reboots the board. After 500 ms it runs the new application: version 0x22 from
  // the opening block, run time 0.
  EXPECT_EQ(harness.board->power(), SimulatedBoard::Power::booting);
  harness.scheduler.advanceBy(500ms);
  const auto info = deviceInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(info->softwareVersionRaw(), 0x22);
  EXPECT_EQ(info->runtimeSeconds(), 0u);
}

// Flipping one bit of byte 10 makes the first verify chunk differ from flash, and the verified
// count stays 0. Verifying then starts again from offset 0 and succeeds.
TEST_F(BootloaderTest, RejectsAVerifyChunkThatDiffersFromTheFlash) {
  ASSERT_EQ(iap(buildIapBeginEncryptedFrame(OpeningBlock::describe(0x22, image).encode())),
            kAccepted);
  ASSERT_EQ(iap(buildIapEraseFrame(), 500ms), kAccepted);
  for (const Bytes& chunk : splitFirmwareChunks(image)) {
    ASSERT_EQ(iap(buildIapProgramFrame(chunk)), kAccepted);
  }
  Bytes wrong(image.begin(), image.begin() + 64);
  wrong[10] ^= 0x01;
  EXPECT_EQ(iap(buildIapVerifyFrame(wrong)), kRejected);
  EXPECT_EQ(harness.board->bootloader().verifiedBytes(), 0u);
  // Verifying more than was written is refused too.
  EXPECT_EQ(iap(buildIapVerifyFrame(Bytes(image.begin(), image.begin() + 64))), kAccepted);
  EXPECT_EQ(iap(buildIapVerifyFrame(Bytes(image.begin() + 64, image.begin() + 128))), kAccepted);
  EXPECT_EQ(iap(buildIapVerifyFrame(Bytes(image.begin() + 128, image.end()))), kAccepted);
  // All 130 bytes are already verified, so one more byte goes past what was written.
  EXPECT_EQ(iap(buildIapVerifyFrame(Bytes{0x00})), kRejected);
}

// Only 64 of 130 bytes were written, so end is refused and the board keeps running instead of
// rebooting.
TEST_F(BootloaderTest, RejectsTheEndOfAnIncompleteImage) {
  ASSERT_EQ(iap(buildIapBeginEncryptedFrame(OpeningBlock::describe(0x22, image).encode())),
            kAccepted);
  ASSERT_EQ(iap(buildIapEraseFrame(), 500ms), kAccepted);
  ASSERT_EQ(iap(buildIapProgramFrame(Bytes(image.begin(), image.begin() + 64))), kAccepted);
  EXPECT_EQ(iap(buildIapEndFrame()), kRejected);
  EXPECT_EQ(harness.board->power(), SimulatedBoard::Power::running);
}

// The opening block describes an image whose first byte differs. The written image fails that
// check at end, after the erase has already removed the old application.
TEST_F(BootloaderTest, RejectsTheEndWhenTheImageDoesNotMatchItsOpeningBlock) {
  Bytes other = image;
  other[0] ^= 0xFF;
  ASSERT_EQ(iap(buildIapBeginEncryptedFrame(OpeningBlock::describe(0x22, other).encode())),
            kAccepted);
  ASSERT_EQ(iap(buildIapEraseFrame(), 500ms), kAccepted);
  writeAndVerify(image);
  EXPECT_EQ(iap(buildIapEndFrame()), kRejected);
  // The old application was erased: leaving is refused, and a restart stays in the bootloader.
  EXPECT_EQ(iap(buildIapExitFrame()), kRejected);
  harness.exchange(device_command::kSystemAction, {0x01});
  harness.scheduler.advanceBy(600ms);
  EXPECT_EQ(harness.board->runMode(), DeviceRunMode::bootloader);
}

// No upgrade was started, so exit starts the existing application, which reports version 0x21.
TEST_F(BootloaderTest, ExitStartsAValidApplication) {
  EXPECT_EQ(iap(buildIapExitFrame()), kAccepted);
  harness.scheduler.advanceBy(500ms);
  const auto info = deviceInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(info->softwareVersionRaw(), 0x21);
}

// badBlock breaks the opening block's own check. badChecksum alters a byte near the end of an
// otherwise good begin frame. Every frame before the good begin is refused for being out of order,
// malformed or unknown.
TEST_F(BootloaderTest, RejectsFramesOutOfOrderOrWithABadChecksum) {
  const Bytes block = OpeningBlock::describe(0x22, image).encode();
  Bytes badBlock = block;
  badBlock[4] ^= 0x01;  // the block check no longer holds
  Bytes badChecksum = buildIapBeginEncryptedFrame(block);
  badChecksum[badChecksum.size() - 4] ^= 0x01;
  EXPECT_EQ(iap(buildIapEraseFrame()), kRejected) << "erase before begin";
  EXPECT_EQ(iap(buildIapProgramFrame(Bytes{1, 2, 3})), kRejected) << "program before erase";
  EXPECT_EQ(iap(buildIapEndFrame()), kRejected) << "end before begin";
  EXPECT_EQ(iap(buildIapBeginEncryptedFrame(badBlock)), kRejected);
  EXPECT_EQ(iap(badChecksum), kRejected);
  EXPECT_EQ(iap(buildIapFrame(static_cast<IapCommand>(0x84), {})), kRejected) << "unknown command";
  ASSERT_EQ(iap(buildIapBeginEncryptedFrame(block)), kAccepted);
  // Even after a good begin, programming needs an erase first.
  EXPECT_EQ(iap(buildIapProgramFrame(Bytes{1, 2, 3})), kRejected) << "program before erase";
  // Nothing was erased by the refused frames: the application is still there.
  EXPECT_TRUE(harness.board->bootloader().validApplication().has_value());
}

TEST_F(BootloaderTest, RejectsWritingBeyondTheAnnouncedImage) {
  ASSERT_EQ(iap(buildIapBeginEncryptedFrame(OpeningBlock::describe(0x22, image).encode())),
            kAccepted);
  ASSERT_EQ(iap(buildIapEraseFrame(), 500ms), kAccepted);
  for (const Bytes& chunk : splitFirmwareChunks(image)) {
    ASSERT_EQ(iap(buildIapProgramFrame(chunk)), kAccepted);
  }
  // The announced 130 bytes are all written, so one more byte is refused.
  EXPECT_EQ(iap(buildIapProgramFrame(Bytes{0x00})), kRejected);
}

// With no valid application the board comes up in its bootloader and refuses exit.
TEST(BootloaderWithoutApplication, StartsInTheBootloaderAndRefusesToExit) {
  BoardSettings settings;
  settings.faults.noValidApplication = true;
  BoardHarness harness(settings);
  EXPECT_EQ(harness.board->runMode(), DeviceRunMode::bootloader);
  harness.send(buildIapExitFrame());
  harness.scheduler.advanceBy(10ms);
  EXPECT_EQ(harness.takeBytes(), kRejected);
}

}  // namespace
}  // namespace vantrel::sim
