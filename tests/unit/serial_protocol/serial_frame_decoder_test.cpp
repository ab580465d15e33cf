/*
 * Checks the streaming frame decoder, which gathers received chunks and returns each complete
 * frame with a valid check as soon as its last byte arrives. Bytes before a start byte are
 * skipped, and a candidate that fails its check costs only its first byte. A new search runs only
 * once at least six bytes are buffered. The tests compare frames through describe() and also
 * inspect the leftover buffer and the counts of skipped bytes and bad-CRC frames.
 */
#include "features/serial_protocol/serial_frame_decoder.h"

#include <gtest/gtest.h>

#include "features/serial_protocol/standard_frame.h"
#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;
using testing::hexText;

// A frame is AA, command, payload length, payload, two CRC bytes and BB, so it is six bytes plus
// its payload.
const Bytes kSensorQueryBytes = hexBytes("AA 01 01 00 21 90 BB");
const Bytes kInfoQueryBytes = hexBytes("AA 04 00 03 70 BB");
// The two frames above as described by describe().
constexpr const char* kSensorQuery = "01:[00]";
constexpr const char* kInfoQuery = "04:[]";

// "01:[00] 04:[]": command and payload of each frame, so failures read as bytes.
std::string describe(const std::vector<ParsedSerialFrame>& frames) {
  std::string text;
  for (const auto& frame : frames) {
    if (!text.empty()) text += ' ';
    // The command is wrapped in a one-byte view so it prints through the same hexText as the
    // payload.
    const std::uint8_t command = frame.command();
    text += hexText(ByteView(&command, 1)) + ":[" + hexText(frame.payload()) + "]";
  }
  return text;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SerialFrameDecoderTest, AFrameFedByteByByteComesOutOnceWithItsLastByte) {
  SerialFrameDecoder decoder;
  // Every byte but the last is fed singly, and none may yield a frame because the end byte has not
  // yet arrived.
  for (std::size_t i = 0; i + 1 < kSensorQueryBytes.size(); ++i) {
    EXPECT_EQ(describe(decoder.add(ByteView(&kSensorQueryBytes[i], 1))), "") << "byte " << i;
  }
  EXPECT_EQ(describe(decoder.add(ByteView(&kSensorQueryBytes.back(), 1))), kSensorQuery);
  EXPECT_TRUE(decoder.buffer().empty());
}

TEST(SerialFrameDecoderTest, FindsTheSameFramesWhereverTheStreamIsSplit) {
  // Noise pairs surround the first frame: 2 + 7 + 2 + 6 = 17 bytes. Every split from 0 to 17 is
  // tried, including an empty first or second chunk.
  const Bytes stream =
      concat({hexBytes("00 BB"), kSensorQueryBytes, hexBytes("13 37"), kInfoQueryBytes});
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    SerialFrameDecoder decoder;
    auto frames = decoder.add(ByteView(stream).first(split));
    const auto rest = decoder.add(ByteView(stream).subspan(split));
    frames.insert(frames.end(), rest.begin(), rest.end());
    EXPECT_EQ(describe(frames), "01:[00] 04:[]") << "split at " << split;
    EXPECT_TRUE(decoder.buffer().empty()) << "split at " << split;
    // The four noise bytes count as skipped wherever the stream is split.
    EXPECT_EQ(decoder.counts().skippedBytes, 4U) << "split at " << split;
  }
}

TEST(SerialFrameDecoderTest, ReturnsTwoFramesOfOneChunkInOrderAndDropsTheGarbageBetween) {
  SerialFrameDecoder decoder;
  const auto frames =
      decoder.add(concat({kInfoQueryBytes, hexBytes("01 02 BB 03"), kSensorQueryBytes}));
  EXPECT_EQ(describe(frames), "04:[] 01:[00]");
}

TEST(SerialFrameDecoderTest, AChunkWithoutStartByteEmptiesTheBuffer) {
  SerialFrameDecoder decoder;
  // Seven bytes with no start byte are all discarded, leaving nothing buffered.
  EXPECT_EQ(describe(decoder.add(hexBytes("01 02 03 04 05 06 07"))), "");
  EXPECT_TRUE(decoder.buffer().empty());
}

TEST(SerialFrameDecoderTest, AChunkShorterThanAFrameIsOnlyBuffered) {
  SerialFrameDecoder decoder;
  // Three bytes are fewer than the six of the smallest frame, so nothing is searched or dropped
  // yet.
  EXPECT_EQ(describe(decoder.add(hexBytes("01 02 03"))), "");
  EXPECT_EQ(hexText(decoder.buffer()), "01 02 03");
  EXPECT_EQ(describe(decoder.add(hexBytes("AA 04"))), "");
  EXPECT_EQ(hexText(decoder.buffer()), "01 02 03 AA 04");
  // The next byte makes six: the noise before the start byte goes, the frame start waits.
  EXPECT_EQ(describe(decoder.add(hexBytes("00"))), "");
  EXPECT_EQ(hexText(decoder.buffer()), "AA 04 00");
  EXPECT_EQ(describe(decoder.add(hexBytes("03 70 BB"))), kInfoQuery);
}

TEST(SerialFrameDecoderTest, AFrameWithABadCrcIsDroppedAndTheNextFrameIsStillFound) {
  SerialFrameDecoder decoder;
  // Only the last CRC byte differs from the sensor query: 91 instead of 90.
  const auto frames = decoder.add(concat({hexBytes("AA 01 01 00 21 91 BB"), kInfoQueryBytes}));
  EXPECT_EQ(describe(frames), kInfoQuery);
  EXPECT_TRUE(decoder.buffer().empty());
}

TEST(SerialFrameDecoderTest, AStrayStartByteHoldsBackLaterFramesUntil261BytesHaveArrived) {
  SerialFrameDecoder decoder;
  // A false frame start claiming a 255-byte payload, then a real frame.
  EXPECT_EQ(describe(decoder.add(concat({hexBytes("AA 7E FF"), kSensorQueryBytes}))), "");
  // 3 + 7 = 10 bytes arrive first. The filler of 261 − 10 − 1 = 250 zeros leaves the buffer one
  // byte short of the 261 the false start claims.
  const std::size_t received = 3 + kSensorQueryBytes.size();
  const Bytes filler(kMaxFrameLength - received - 1, 0x00);
  EXPECT_EQ(describe(decoder.add(filler)), "");
  EXPECT_EQ(decoder.buffer().size(), kMaxFrameLength - 1);
  // Byte 261 completes the false frame; it fails its check and decoding resumes behind it.
  EXPECT_EQ(describe(decoder.add(hexBytes("00"))), kSensorQuery);
  // Only the false AA is dropped, so the real frame at offset 3 is found, and the zero filler
  // after it has no start byte and is discarded.
  EXPECT_TRUE(decoder.buffer().empty());
}

TEST(SerialFrameDecoderTest, AFalseStartWithoutAnotherStartByteCostsOnlyItsFirstByte) {
  SerialFrameDecoder decoder;
  // AA 01 00 claims an empty payload; the six bytes fail, and the five bytes after the AA
  // remain because fewer than six bytes do not trigger another search.
  EXPECT_EQ(describe(decoder.add(hexBytes("AA 01 00 02 03 04"))), "");
  EXPECT_EQ(hexText(decoder.buffer()), "01 00 02 03 04");
}

TEST(SerialFrameDecoderTest, HalfAFrameBeforeAResetIsNeverCompleted) {
  SerialFrameDecoder decoder;
  EXPECT_EQ(describe(decoder.add(ByteView(kSensorQueryBytes).first(4))), "");
  decoder.reset();
  EXPECT_TRUE(decoder.buffer().empty());
  // The three bytes left after the reset are buffered but cannot form a frame. Once the info query
  // arrives, nine bytes are buffered, the search drops those three, and only the info query is
  // decoded.
  EXPECT_EQ(describe(decoder.add(ByteView(kSensorQueryBytes).subspan(4))), "");
  EXPECT_EQ(describe(decoder.add(kInfoQueryBytes)), kInfoQuery);
}

TEST(SerialFrameDecoderTest, AFrameOfTheLargestSizeIsDecodedFromTwoChunks) {
  // A payload full of start bytes must not confuse the search once the frame is complete.
  const ParsedSerialFrame frame(0x81, Bytes(255, 0xAA));
  const Bytes bytes = encodeStandardFrame(frame.command(), frame.payload());
  SerialFrameDecoder decoder;
  // 260 of the 261 bytes are fed, and the payload's AA bytes are held in the buffer instead of
  // being taken as starts.
  EXPECT_TRUE(decoder.add(ByteView(bytes).first(260)).empty());
  EXPECT_EQ(decoder.buffer().size(), 260U);
  const auto frames = decoder.add(ByteView(bytes).subspan(260));
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_TRUE(frames[0] == frame);
}

struct DiscardCase {
  const char* name;
  Bytes stream;
  std::uint64_t skippedBytes;
  std::uint64_t badCrcFrames;
};

TEST(SerialFrameDecoderTest, CountsTheBytesItSkipsAndTheFramesThatFailedTheirCrc) {
  // A bad-CRC frame counts as seven skipped bytes and one bad frame. The false start costs its AA
  // plus the five bytes before the next AA, six in all, and six trailing noise bytes are searched
  // and dropped at once.
  const DiscardCase cases[] = {
      {"clean frames", concat({kSensorQueryBytes, kInfoQueryBytes}), 0, 0},
      {"noise without a start byte", concat({hexBytes("01 02 03"), kInfoQueryBytes}), 3, 0},
      {"a frame with a bad CRC", concat({hexBytes("AA 01 01 00 21 91 BB"), kInfoQueryBytes}), 7, 1},
      {"a false start without the end byte",
       concat({hexBytes("AA 01 00 02 03 04"), kInfoQueryBytes}), 6, 0},
      {"a trailing noise chunk", concat({kInfoQueryBytes, hexBytes("05 06 07 08 09 0A")}), 6, 0},
  };
  for (const auto& c : cases) {
    SerialFrameDecoder decoder;
    decoder.add(c.stream);
    EXPECT_EQ(decoder.counts().skippedBytes, c.skippedBytes) << c.name;
    EXPECT_EQ(decoder.counts().badCrcFrames, c.badCrcFrames) << c.name;
    decoder.resetCounts();
    EXPECT_EQ(decoder.counts().skippedBytes, 0U) << c.name;
  }
}

}  // namespace
}  // namespace vantrel
