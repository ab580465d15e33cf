/*
 * Checks the IAP frame builders byte by byte: AA 55, command, a one-byte data length, any extra
 * bytes, the data, a 16-bit checksum low byte first, then 55 AA. The worked cases show the
 * checksum covers the command, the length and the data. Further tests pin down the 16-bit wrap of
 * the checksum, the frame length and its 255-byte data limit, and the error codes for oversized
 * chunks and wrong-sized opening blocks. A table test cuts images into consecutive pieces of at
 * most 64 bytes.
 */
#include "features/firmware/iap_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

#include "features/firmware/iap_firmware_exception.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

// `build` is called when the case runs, so builders that throw do so inside the test.
struct FrameCase {
  std::string name;
  std::function<Bytes()> build;
  Bytes expected;
};

class IapFrameTest : public testing::TestWithParam<FrameCase> {};

TEST_P(IapFrameTest, BuildsExactBytes) {
  EXPECT_EQ(GetParam().build(), GetParam().expected);
}

// The program checksum is 0x80 + 0x03 + 1 + 2 + 3 = 0x89, the verify checksum 0x82 + 0x03 + 6 =
// 0x8B.
const Bytes kData{0x01, 0x02, 0x03};

// Bytes 1 to 16, whose sum is 0x88, as the begin case uses.
Bytes countingBlock() {
  Bytes block(16);
  std::iota(block.begin(), block.end(), std::uint8_t{1});
  return block;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedFrames, IapFrameTest,
    testing::Values(
        FrameCase{"End", buildIapEndFrame, {0xAA, 0x55, 0x83, 0x00, 0x83, 0x00, 0x55, 0xAA}},
        FrameCase{"Exit", buildIapExitFrame, {0xAA, 0x55, 0x86, 0x00, 0x86, 0x00, 0x55, 0xAA}},
        FrameCase{"Erase",
                  buildIapEraseFrame,
                  {0xAA, 0x55, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81, 0x00, 0x55, 0xAA}},
        FrameCase{"Program",
                  [] { return buildIapProgramFrame(kData); },
                  {0xAA, 0x55, 0x80, 0x03, 0x01, 0x02, 0x03, 0x89, 0x00, 0x55, 0xAA}},
        FrameCase{"Verify",
                  [] { return buildIapVerifyFrame(kData); },
                  {0xAA, 0x55, 0x82, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x8B, 0x00,
                   0x55, 0xAA}},
        // 0x85 + 0x10 + (1 + ... + 16 = 0x88) = 0x11D: the checksum's high byte is used.
        FrameCase{"Begin",
                  [] { return buildIapBeginEncryptedFrame(countingBlock()); },
                  {0xAA, 0x55, 0x85, 0x10, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                   0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x1D, 0x01, 0x55, 0xAA}},
        // 64 bytes of 0xFF: 0x80 + 0x40 + 64 * 0xFF = 0x4080.
        FrameCase{"ProgramFullChunk", [] { return buildIapProgramFrame(Bytes(64, 0xFF)); },
                  [] {
                    // Length 0x40 is 64 data bytes, followed by the checksum 0x4080 written low
                    // byte first as 80 40.
                    Bytes frame{0xAA, 0x55, 0x80, 0x40};
                    frame.insert(frame.end(), 64, 0xFF);
                    frame.insert(frame.end(), {0x80, 0x40, 0x55, 0xAA});
                    return frame;
                  }()}),
    [](const auto& info) { return info.param.name; });

TEST(IapFrameTest, ChecksumWrapsAtSixteenBits) {
  EXPECT_EQ(calculateChecksum(Bytes{}), 0);
  // The same bytes as the "Program" frame's checksummed part, giving 0x89.
  EXPECT_EQ(calculateChecksum(Bytes{0x80, 0x03, 0x01, 0x02, 0x03}), 0x89);
  // 257 × 0xFF is 65535, which just fits in 16 bits; 258 × 0xFF is 65790, which wraps to 254.
  EXPECT_EQ(calculateChecksum(Bytes(257, 0xFF)), (257 * 0xFF) & 0xFFFF);
  EXPECT_EQ(calculateChecksum(Bytes(258, 0xFF)), (258 * 0xFF) % 65536);
}

TEST(IapFrameTest, FrameLengthIsExtraPlusDataPlusEight) {
  const Bytes extra{9, 9, 9, 9};
  // 255 bytes is the most the one-byte length can carry; the four extra bytes are not counted in
  // it.
  EXPECT_EQ(buildIapFrame(IapCommand::verify, Bytes(255, 1), extra).size(), 4u + 255u + 8u);
  EXPECT_EQ(buildIapFrame(IapCommand::end, {}).size(), 8u);
  // 256 bytes overflow the length byte, which is an argument error rather than an IAP error.
  EXPECT_THROW(buildIapFrame(IapCommand::program, Bytes(256, 1)), ArgumentError);
}

// Returns the code of the IapFirmwareException the action throws. If nothing is thrown, it records
// a failure and returns `responseFormat`, a code none of the checks expects.
IapFirmwareErrorCode codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const IapFirmwareException& error) {
    return error.code();
  }
  ADD_FAILURE() << "no IapFirmwareException";
  return IapFirmwareErrorCode::responseFormat;
}

TEST(IapFrameTest, RejectsOversizedChunksAndWrongOpeningBlocks) {
  using Code = IapFirmwareErrorCode;
  // 65 bytes is one over the 64-byte chunk limit.
  EXPECT_EQ(codeOf([] { buildIapProgramFrame(Bytes(65, 0)); }), Code::chunkTooLarge);
  EXPECT_EQ(codeOf([] { buildIapVerifyFrame(Bytes(65, 0)); }), Code::chunkTooLarge);
  EXPECT_EQ(codeOf([] { validateChunkSize(Bytes(65, 0)); }), Code::chunkTooLarge);
  EXPECT_NO_THROW(validateChunkSize(Bytes(64, 0)));
  // The opening block must be exactly 16 bytes; both 15 and 17 are refused.
  EXPECT_EQ(codeOf([] { buildIapBeginEncryptedFrame(Bytes(15, 0)); }), Code::invalidFormat);
  EXPECT_EQ(codeOf([] { buildIapBeginEncryptedFrame(Bytes(17, 0)); }), Code::invalidFormat);
}

struct ChunkCase {
  std::size_t imageSize;
  std::vector<std::size_t> pieceSizes;
};

class SplitFirmwareChunksTest : public testing::TestWithParam<ChunkCase> {};

TEST_P(SplitFirmwareChunksTest, CutsIntoConsecutive64BytePieces) {
  // `iota` numbers the bytes, so the rejoined chunks must match position for position.
  Bytes image(GetParam().imageSize);
  std::iota(image.begin(), image.end(), std::uint8_t{0});
  const std::vector<Bytes> chunks = splitFirmwareChunks(image);
  std::vector<std::size_t> sizes;
  Bytes joined;
  for (const Bytes& chunk : chunks) {
    sizes.push_back(chunk.size());
    joined.insert(joined.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(sizes, GetParam().pieceSizes);
  EXPECT_EQ(joined, image);
}

// 130 bytes give 64, 64 and a 2-byte tail; an empty image gives no chunks at all.
INSTANTIATE_TEST_SUITE_P(Table, SplitFirmwareChunksTest,
                         testing::Values(ChunkCase{130, {64, 64, 2}}, ChunkCase{100, {64, 36}},
                                         ChunkCase{1, {1}}, ChunkCase{64, {64}},
                                         ChunkCase{128, {64, 64}}, ChunkCase{0, {}}));

}  // namespace
}  // namespace vantrel
