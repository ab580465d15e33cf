#pragma once

#include <array>
#include <string>

namespace vantrel {

// The sensor poll intervals a user can choose, in milliseconds.
inline constexpr std::array<int, 7> kSensorPollIntervalsMs{10, 20, 50, 100, 200, 500, 1000};

// The entry a poll interval drop-down shows for the session's interval: the interval itself
// when it is one of the choices, else the first choice.
int displayedPollIntervalMs(int intervalMs);
// "200ms": the number followed directly by the unit.
std::string pollIntervalLabel(int intervalMs);

}  // namespace vantrel
