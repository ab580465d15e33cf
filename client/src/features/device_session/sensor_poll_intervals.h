#pragma once

#include <array>

namespace vantrel {

// The sensor poll intervals a user can choose, in milliseconds.
inline constexpr std::array<int, 7> kSensorPollIntervalsMs{10, 20, 50, 100, 200, 500, 1000};

}  // namespace vantrel
