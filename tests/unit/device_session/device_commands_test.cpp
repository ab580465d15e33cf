/*
 * Checks the command numbering and the bytes the tool sends: each answer command is its request
 * plus 128, action and capture-range codes go out as standard frames, and notices carry fixed
 * values and names.
 */
#include "features/device_session/device_commands.h"

#include <gtest/gtest.h>

#include "features/device_session/calibration_black_capture_range.h"
#include "features/device_session/device_notice.h"
#include "features/device_session/device_system_action.h"
#include "features/serial_protocol/standard_frame.h"
#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexText;

TEST(DeviceCommandsTest, AnswersCarryTheRequestCommandPlus128) {
  EXPECT_EQ(device_command::answerTo(device_command::kSensorQuery), device_command::kSensorAnswer);
  EXPECT_EQ(device_command::answerTo(device_command::kDeviceInfoQuery),
            device_command::kDeviceInfoAnswer);
  EXPECT_EQ(device_command::answerTo(device_command::kCalibrationQuery),
            device_command::kCalibrationAnswer);
  // The expected frames below carry command byte 10 hex, that is 16, for a system action, so its
  // answer is 16 plus 128, or 144.
  EXPECT_EQ(device_command::answerTo(device_command::kSystemAction), 144);
  EXPECT_EQ(device_command::answerTo(device_command::kQcRead), 218);
}

// Each expected frame is AA, the command byte, a payload length of 01, the one payload code, two
// bytes that change with command and payload, then BB; restart is code 1 and entering the
// bootloader 2, while the capture ranges all, first half and second half are 0, 1 and 2.
TEST(DeviceCommandsTest, PayloadCodesOfActionsAndCaptureRanges) {
  const struct {
    std::uint8_t command;
    std::uint8_t payload;
    const char* frame;
  } kCases[] = {
      {device_command::kSystemAction, systemActionCode(DeviceSystemAction::restart),
       "AA 10 01 01 B0 55 BB"},
      {device_command::kSystemAction, systemActionCode(DeviceSystemAction::enterBootloader),
       "AA 10 01 02 F0 54 BB"},
      {device_command::kBlackCapture, rangeCode(CalibrationBlackCaptureRange::all),
       "AA 07 01 00 C1 91 BB"},
      {device_command::kBlackCapture, rangeCode(CalibrationBlackCaptureRange::firstHalf),
       "AA 07 01 01 00 51 BB"},
      {device_command::kBlackCapture, rangeCode(CalibrationBlackCaptureRange::secondHalf),
       "AA 07 01 02 40 50 BB"},
      {device_command::kSensorQuery, device_command::kSensorQueryPayload, "AA 01 01 00 21 90 BB"},
  };
  for (const auto& testCase : kCases) {
    const Bytes payload{testCase.payload};
    EXPECT_EQ(hexText(encodeStandardFrame(testCase.command, payload)), testCase.frame);
  }
}

TEST(DeviceCommandsTest, NoticesAreNamedForTheirTranslationKeys) {
  const struct {
    DeviceNotice notice;
    const char* name;
  } kCases[] = {
      {DeviceNotice::initial, "initial"},
      {DeviceNotice::connected, "connected"},
      {DeviceNotice::disconnected, "disconnected"},
      {DeviceNotice::disconnectedByPeer, "disconnectedByPeer"},
      {DeviceNotice::deviceInfoLoaded, "deviceInfoLoaded"},
      {DeviceNotice::restartRequested, "restartRequested"},
      {DeviceNotice::bootloaderRequested, "bootloaderRequested"},
      {DeviceNotice::serialAbnormal, "serialAbnormal"},
  };
  // The enum values must run from 0 in the listed order, and each name must match its enumerator's
  // own name.
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(kCases[i].notice), i);
    EXPECT_EQ(deviceNoticeName(kCases[i].notice), kCases[i].name);
  }
}

}  // namespace
}  // namespace vantrel
