/*
 * Checks decoding of the eight-byte device info payload: the hardware version byte, a four-byte
 * little-endian runtime in seconds, a run-mode byte, the software version byte and a board-type
 * byte, plus the diagnostic for each malformed payload.
 */
#include "features/device_session/device_info.h"

#include <gtest/gtest.h>

#include "features/device_session/device_diagnostics.h"
#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;

TEST(DeviceInfoTest, DecodesANormalModeBoard) {
  // Runtime bytes 00 01 00 00 read little-endian give 256; mode 00 is normal and board type 01 is
  // straight.
  const auto result = decodeDeviceInfo(hexBytes("12 00 01 00 00 00 21 01"));
  ASSERT_TRUE(result.isSuccess()) << result.diagnostic();
  const DeviceInfo& info = *result.record();
  EXPECT_EQ(info.hardwareVersion(), "1.2");
  EXPECT_EQ(info.hardwareVersionRaw(), 0x12);
  EXPECT_EQ(info.runtimeSeconds(), 256U);
  EXPECT_EQ(info.runMode(), DeviceRunMode::normal);
  EXPECT_EQ(info.softwareVersion(), "2.1");
  EXPECT_EQ(info.softwareVersionRaw(), 0x21);
  EXPECT_EQ(info.boardType(), DeviceBoardType::straight);
  EXPECT_TRUE(result.diagnostic().empty());
}

TEST(DeviceInfoTest, ABoardInItsBootloaderHasNoSoftwareVersion) {
  // Mode byte 01 is the bootloader and board type 00 is curved; the software byte 21 is present
  // but not reported in this mode.
  const auto result = decodeDeviceInfo(hexBytes("12 00 01 00 00 01 21 00"));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.record()->runMode(), DeviceRunMode::bootloader);
  EXPECT_EQ(result.record()->softwareVersion(), std::nullopt);
  EXPECT_EQ(result.record()->softwareVersionRaw(), std::nullopt);
  EXPECT_EQ(result.record()->boardType(), DeviceBoardType::curved);
}

TEST(DeviceInfoTest, ReadsVersionsAndTheFullRuntimeRange) {
  const auto result = decodeDeviceInfo(hexBytes("FF FF FF FF FF 00 FF 00"));
  ASSERT_TRUE(result.isSuccess());
  const DeviceInfo& info = *result.record();
  // A hardware byte of FF shows as --, and four runtime bytes of FF give 4294967295, the largest
  // unsigned 32-bit value.
  EXPECT_EQ(info.hardwareVersion(), "--");
  EXPECT_EQ(info.hardwareVersionRaw(), 255);
  EXPECT_EQ(info.runtimeSeconds(), 4294967295U);
  // Only the hardware byte has an "unprogrammed" value.
  EXPECT_EQ(info.softwareVersion(), "15.15");
}

TEST(DeviceInfoTest, FormatsVersionBytesAsMajorDotMinor) {
  const struct {
    std::uint8_t raw;
    const char* text;
  } kCases[] = {{0x12, "1.2"}, {0x1A, "1.10"}, {0x00, "0.0"}, {0xF0, "15.0"}, {0xFF, "15.15"}};
  for (const auto& testCase : kCases) {
    EXPECT_EQ(formatDeviceVersion(testCase.raw), testCase.text) << int{testCase.raw};
  }
}

// Checks run in the order length, mode, board type: 02 21 02 has both a bad mode and a bad board
// type but reports the mode, and a nine-byte payload is refused rather than trimmed.
TEST(DeviceInfoTest, RefusesMalformedPayloadsWithTheFirstFailingCheck) {
  const struct {
    const char* payload;
    const char* diagnostic;
  } kCases[] = {
      {"", kDeviceInfoBadLength},
      {"12 00 01 00 00 00 21", kDeviceInfoBadLength},
      {"12 00 01 00 00 00 21 01 00", kDeviceInfoBadLength},
      {"12 00 01 00 00 02 21 01", kDeviceInfoBadMode},
      {"12 00 01 00 00 02 21 02", kDeviceInfoBadMode},
      {"12 00 01 00 00 00 21 02", kDeviceInfoBadBoardType},
      {"12 00 01 00 00 01 21 FF", kDeviceInfoBadBoardType},
  };
  for (const auto& testCase : kCases) {
    const auto result = decodeDeviceInfo(hexBytes(testCase.payload));
    EXPECT_FALSE(result.isSuccess()) << testCase.payload;
    EXPECT_EQ(result.diagnostic(), testCase.diagnostic) << testCase.payload;
  }
  EXPECT_STREQ(kDeviceInfoBadLength, "cmd=132 code=bad-length");
  EXPECT_STREQ(kDeviceInfoBadMode, "cmd=132 code=bad-mode");
  EXPECT_STREQ(kDeviceInfoBadBoardType, "cmd=132 code=bad-board-type");
}

}  // namespace
}  // namespace vantrel
