/*
 * Checks the two decoders of the 20-byte sensor record. decodeDeviceSensorSample splits a record
 * into eight digital flags, eight analog values, eight normalized values and a signed offset.
 * decodeDeviceSensorStatus reads status bits from the first byte. Both refuse shorter records with
 * the same diagnostic, and neither looks past byte 20.
 */
#include "features/device_session/device_sensor_sample.h"

#include <gtest/gtest.h>

#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;

// Status, digital bits, 8 analog, 8 normalized, offset (low byte first).
constexpr const char* kRecord = "03 A5 00 10 20 30 40 50 60 FF 01 02 03 04 05 06 07 FE 00 80";

TEST(DeviceSensorSampleTest, DecodesEveryChannel) {
  const auto result = decodeDeviceSensorSample(hexBytes(kRecord));
  ASSERT_TRUE(result.isSuccess());
  const DeviceSensorSample& sample = *result.record();
  // 0xA5: channels 1, 3, 6 and 8.
  EXPECT_EQ(sample.digital(),
            (DeviceSensorSample::Flags{true, false, true, false, false, true, false, true}));
  // Analog bytes 2 to 9 (00 10 20 ... FF) come back unchanged as 0, 16, 32 ... 255, and the
  // normalized bytes 10 to 17 do the same.
  EXPECT_EQ(sample.analog(), (DeviceSensorSample::Values{0, 16, 32, 48, 64, 80, 96, 255}));
  EXPECT_EQ(sample.normalized(), (DeviceSensorSample::Values{1, 2, 3, 4, 5, 6, 7, 254}));
  // The offset bytes 00 80 form 0x8000, which read as a signed 16-bit value is -32768.
  EXPECT_EQ(sample.offset(), -32768);
}

TEST(DeviceSensorSampleTest, ReadsTheOffsetAsSignedLittleEndian) {
  const struct {
    std::uint8_t low;
    std::uint8_t high;
    int offset;
  } kCases[] = {{0x00, 0x80, -32768},
                {0xFF, 0x7F, 32767},
                {0xFF, 0xFF, -1},
                {0x00, 0x01, 256},
                {0x00, 0x00, 0}};
  for (const auto& testCase : kCases) {
    // The record is zeroed and of exact length, so only indices 18 and 19 vary. For example, FF 7F
    // gives 0x7FFF = 32767 and 00 01 gives 0x0100 = 256.
    Bytes payload(kSensorRecordLength);
    payload[18] = testCase.low;
    payload[19] = testCase.high;
    const auto result = decodeDeviceSensorSample(payload);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.record()->offset(), testCase.offset) << testCase.offset;
  }
}

TEST(DeviceSensorSampleTest, ReadsOnlyTheFirst20BytesOfALongerAnswer) {
  Bytes payload = hexBytes(kRecord);
  const auto expected = decodeDeviceSensorSample(payload);
  // The five trailing bytes must leave the decoded record equal to the one decoded from the exact
  // 20 bytes.
  payload.insert(payload.end(), {0x11, 0x22, 0x33, 0x44, 0x55});
  const auto result = decodeDeviceSensorSample(payload);
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(*result.record(), *expected.record());
}

TEST(DeviceSensorSampleTest, RefusesARecordShorterThan20Bytes) {
  // 19 is the longest length still refused, and the sample and status decoders give the same
  // cmd=129 diagnostic.
  for (std::size_t length : {0U, 1U, 19U}) {
    const Bytes payload(length, 0x00);
    EXPECT_EQ(decodeDeviceSensorSample(payload).diagnostic(), "cmd=129 code=bad-length");
    EXPECT_EQ(decodeDeviceSensorStatus(payload).diagnostic(), "cmd=129 code=bad-length");
  }
}

TEST(DeviceSensorSampleTest, ReadsOverexposureAndLockFromTheStatusByte) {
  const struct {
    std::uint8_t flags;
    bool overexposed;
    bool locked;
  } kCases[] = {{0x00, false, false},
                {0x01, true, false},
                {0x02, false, true},
                {0x03, true, true},
                {0xFC, false, false}};
  // Bit 0 is overexposure and bit 1 is the calibration lock. 0xFC sets every other bit and must
  // read as neither.
  for (const auto& testCase : kCases) {
    Bytes payload(kSensorRecordLength);
    payload[0] = testCase.flags;
    const auto result = decodeDeviceSensorStatus(payload);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.record()->overexposed(), testCase.overexposed) << int{testCase.flags};
    EXPECT_EQ(result.record()->calibrationLocked(), testCase.locked) << int{testCase.flags};
  }
}

}  // namespace
}  // namespace vantrel
