/*
 * Checks the standard frame codec and its CRC-16/MODBUS checksum. Known commands and payloads must
 * encode to fixed byte strings and decode back. Payloads over 255 bytes are refused with an
 * ArgumentError. Any frame with a wrong start, end, length or CRC decodes to a failure with no
 * frame.
 */
#include "features/serial_protocol/standard_frame.h"

#include <gtest/gtest.h>

#include <string_view>

#include "features/serial_protocol/crc16_modbus.h"
#include "shared/errors.h"
#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;
using testing::hexText;

TEST(Crc16ModbusTest, MatchesTheCheckValueAndTheInitialValue) {
  constexpr std::string_view kCheck = "123456789";
  const Bytes check(kCheck.begin(), kCheck.end());
  // 0x4B37 is the standard check value of CRC-16/MODBUS over the ASCII text 123456789, and an
  // empty input returns the initial value 0xFFFF.
  EXPECT_EQ(crc16Modbus(check), 0x4B37);
  EXPECT_EQ(crc16Modbus({}), 0xFFFF);
}

struct FrameExample {
  std::uint8_t command;
  const char* payload;
  const char* frame;
};

// Each frame is AA, command, payload length, payload, CRC low byte, CRC high byte, BB. For command
// 4 with no payload, CRC 0x7003 is stored as 03 70.
constexpr FrameExample kExamples[] = {
    {1, "00", "AA 01 01 00 21 90 BB"},
    {4, "", "AA 04 00 03 70 BB"},
    {16, "01", "AA 10 01 01 B0 55 BB"},
    {8, "", "AA 08 00 06 70 BB"},
};

TEST(StandardFrameTest, EncodesTheKnownFrames) {
  for (const auto& example : kExamples) {
    EXPECT_EQ(hexText(encodeStandardFrame(example.command, hexBytes(example.payload))),
              example.frame)
        << "command " << int{example.command};
  }
}

TEST(StandardFrameTest, DecodesTheKnownFrames) {
  for (const auto& example : kExamples) {
    const auto result = decodeStandardFrame(hexBytes(example.frame));
    ASSERT_TRUE(result.isSuccess()) << example.frame;
    EXPECT_EQ(result.frame()->command(), example.command);
    EXPECT_EQ(hexText(result.frame()->payload()), example.payload);
  }
}

TEST(StandardFrameTest, LargestPayloadMakesA261ByteFrameThatDecodesBack) {
  Bytes payload(255);
  for (std::size_t i = 0; i < payload.size(); ++i)
    payload[i] = static_cast<std::uint8_t>(i);
  const Bytes frame = encodeStandardFrame(0xFF, payload);
  // 255 payload bytes plus start, command, length, two CRC bytes and end make 261, and byte 2 is
  // the length byte.
  ASSERT_EQ(frame.size(), 261U);
  EXPECT_EQ(frame[2], 0xFF);
  const auto result = decodeStandardFrame(frame);
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(*result.frame(), ParsedSerialFrame(0xFF, payload));
}

TEST(StandardFrameTest, RefusesAPayloadOver255Bytes) {
  try {
    // 256 is the first length that no longer fits the one-byte length field.
    encodeStandardFrame(1, Bytes(256));
    FAIL() << "a 256-byte payload was encoded";
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.name(), "payload");
    EXPECT_EQ(error.message(), "must be <= 255 bytes");
    EXPECT_EQ(error.invalidValue(), "256");
  }
}

// A frame must be exactly as long as its length byte implies, so one byte more or fewer fails. A
// CRC stored high byte first fails too.
TEST(StandardFrameTest, RefusesMalformedFrames) {
  const struct {
    const char* bytes;
    const char* why;
  } kCases[] = {
      {"", "empty"},
      {"AA 04 00 03 70", "shorter than 6 bytes"},
      {"AB 04 00 03 70 BB", "wrong start byte"},
      {"AA 04 00 03 70 BC", "wrong end byte"},
      {"AA 04 01 03 70 BB", "length byte larger than the payload"},
      {"AA 01 00 00 21 90 BB", "length byte smaller than the payload"},
      {"AA 01 01 00 21 90 00 BB", "a byte too many"},
      {"AA 04 00 04 70 BB", "wrong CRC low byte"},
      {"AA 04 00 03 71 BB", "wrong CRC high byte"},
      {"AA 04 00 70 03 BB", "CRC stored high byte first"},
      {"AA 01 01 01 21 90 BB", "payload changed after the CRC was taken"},
  };
  for (const auto& testCase : kCases) {
    const auto result = decodeStandardFrame(hexBytes(testCase.bytes));
    EXPECT_FALSE(result.isSuccess()) << testCase.why;
    EXPECT_FALSE(result.frame().has_value()) << testCase.why;
  }
}

}  // namespace
}  // namespace vantrel
