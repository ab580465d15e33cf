#pragma once

#include <cstdint>

namespace vantrel {

// Standard-frame commands of the board in normal operation. A request is answered by the frame
// whose command is the request's plus 128.
namespace device_command {

inline constexpr std::uint8_t kSensorQuery = 1;
inline constexpr std::uint8_t kDeviceInfoQuery = 4;
inline constexpr std::uint8_t kCalibrationQuery = 5;
inline constexpr std::uint8_t kWhiteCapture = 6;
inline constexpr std::uint8_t kBlackCapture = 7;
inline constexpr std::uint8_t kSaveCalibration = 8;
inline constexpr std::uint8_t kSystemAction = 16;
inline constexpr std::uint8_t kQcRead = 90;
// Board to tool: a refused request (payload: its command, an error code).
inline constexpr std::uint8_t kErrorReport = 127;
// Board to tool, unsolicited: a sensor record.
inline constexpr std::uint8_t kSensorReport = 221;

inline constexpr std::uint8_t kSensorAnswer = 129;
inline constexpr std::uint8_t kDeviceInfoAnswer = 132;
inline constexpr std::uint8_t kCalibrationAnswer = 133;

// The only payload of the sensor query.
inline constexpr std::uint8_t kSensorQueryPayload = 0x00;

constexpr std::uint8_t answerTo(std::uint8_t request) {
  return static_cast<std::uint8_t>(request + 128);
}

}  // namespace device_command
}  // namespace vantrel
