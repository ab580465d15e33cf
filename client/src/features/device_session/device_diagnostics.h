#pragma once

#include "shared/errors.h"

namespace vantrel {

// Failure texts of the board's answers. They are shown as they are, so they never change.
inline constexpr FailureText kCalibrationOverexposed{"calibration-overexposed",
                                                     "errors.calibration.overexposed"};
inline constexpr FailureText kCalibrationLocked{"calibration-locked", "errors.calibration.locked"};
inline constexpr const char* kDeviceInfoBadLength = "cmd=132 code=bad-length";
inline constexpr const char* kDeviceInfoBadMode = "cmd=132 code=bad-mode";
inline constexpr const char* kDeviceInfoBadBoardType = "cmd=132 code=bad-board-type";
inline constexpr const char* kSensorBadLength = "cmd=129 code=bad-length";
inline constexpr const char* kCalibrationBadLength = "cmd=133 code=bad-length";

}  // namespace vantrel
