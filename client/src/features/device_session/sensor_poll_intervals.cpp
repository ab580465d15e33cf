/*
 * Fits a session interval to the poll-interval choices and labels it. An interval of 30, not a
 * choice, shows as 10.
 */
#include "features/device_session/sensor_poll_intervals.h"

#include <algorithm>

namespace vantrel {

int displayedPollIntervalMs(int intervalMs) {
  const auto& choices = kSensorPollIntervalsMs;
  return std::find(choices.begin(), choices.end(), intervalMs) != choices.end() ? intervalMs
                                                                                : choices.front();
}

std::string pollIntervalLabel(int intervalMs) {
  return std::to_string(intervalMs) + "ms";
}

}  // namespace vantrel
