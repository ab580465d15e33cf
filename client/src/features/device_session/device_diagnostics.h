#pragma once

namespace vantrel {

// Failure texts of the board's answers. They are shown as they are (they also select the
// translated messages of the calibration failures), so they never change.
inline constexpr const char* kCalibrationOverexposed = "calibration-overexposed";
inline constexpr const char* kCalibrationLocked = "calibration-locked";
inline constexpr const char* kDeviceInfoBadLength = "cmd=132 code=bad-length";
inline constexpr const char* kDeviceInfoBadMode = "cmd=132 code=bad-mode";
inline constexpr const char* kDeviceInfoBadBoardType = "cmd=132 code=bad-board-type";
inline constexpr const char* kSensorBadLength = "cmd=129 code=bad-length";
inline constexpr const char* kCalibrationBadLength = "cmd=133 code=bad-length";

}  // namespace vantrel
