/*
 * Checks how an error report payload is read: the first byte names the refused command and the
 * second its code, and any later bytes, such as the 77 in FF 00 77, are ignored.
 */
#include "features/device_session/device_error_report.h"

#include <gtest/gtest.h>

#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexBytes;

// Only code 5 for commands 6 and 7 counts as overexposure, which gives the calibration-overexposed
// failure and a user message; every other report fails with its own cmd/code text and no user
// message.
TEST(DeviceErrorReportTest, ExplainsWhyARequestWasRefused) {
  const struct {
    const char* payload;
    bool overexposure;
    const char* text;
    const char* failure;
  } kCases[] = {
      {"06 05", true, "cmd=6 code=5", "calibration-overexposed"},
      {"07 05", true, "cmd=7 code=5", "calibration-overexposed"},
      {"06 04", false, "cmd=6 code=4", "cmd=6 code=4"},
      {"08 05", false, "cmd=8 code=5", "cmd=8 code=5"},
      {"10 01", false, "cmd=16 code=1", "cmd=16 code=1"},
      {"FF 00 77", false, "cmd=255 code=0", "cmd=255 code=0"},
  };
  for (const auto& testCase : kCases) {
    const auto report = decodeDeviceErrorReport(hexBytes(testCase.payload));
    ASSERT_TRUE(report.has_value()) << testCase.payload;
    EXPECT_EQ(report->isOverexposure(), testCase.overexposure) << testCase.payload;
    EXPECT_EQ(report->text(), testCase.text);
    EXPECT_EQ(report->failure().message(), testCase.failure);
    EXPECT_EQ(report->failure().userMessage().has_value(), testCase.overexposure);
  }
}

TEST(DeviceErrorReportTest, APayloadShorterThanTwoBytesIsNoErrorReport) {
  EXPECT_EQ(decodeDeviceErrorReport(hexBytes("")), std::nullopt);
  EXPECT_EQ(decodeDeviceErrorReport(hexBytes("06")), std::nullopt);
}

}  // namespace
}  // namespace vantrel
