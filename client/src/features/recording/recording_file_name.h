#pragma once

#include <optional>
#include <string>

#include "features/device_session/device_info.h"

namespace vantrel {

// The name offered for a new recording: the board's type and hardware version when it is known,
// and the local start time as "yyyyMMdd-HHmmss", e.g. "vantrel-straight-hw1.2-20261216-214000.csv".
std::string defaultRecordingFileName(const std::optional<DeviceInfo>& board,
                                     const std::string& localTime);

}  // namespace vantrel
