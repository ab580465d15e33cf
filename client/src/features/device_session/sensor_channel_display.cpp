/*
 * Turns the latest sensor sample into fixed-size per-channel arrays for the panel. Short lists are
 * padded with off or 0, and entries beyond the channel count are ignored.
 */
#include "features/device_session/sensor_channel_display.h"

#include <algorithm>

namespace vantrel {

ChannelStates displayedChannelStates(std::span<const bool> flags) {
  ChannelStates states{};
  // Only the shorter length is copied; the remaining flags stay false from value-initialization.
  std::copy_n(flags.begin(), std::min(flags.size(), states.size()), states.begin());
  return states;
}

ChannelValues displayedChannelValues(std::span<const int> values) {
  ChannelValues shown{};
  for (std::size_t channel = 0; channel < shown.size() && channel < values.size(); ++channel)
    shown[channel] = std::clamp(values[channel], kChannelValueMin, kChannelValueMax);
  return shown;
}

ChannelStates digitalChannelStates(const std::optional<DeviceSensorSample>& sample) {
  if (!sample) return {};
  return displayedChannelStates(sample->digital());
}

ChannelValues selectedChannelValues(const std::optional<DeviceSensorSample>& sample,
                                    SensorValueMode mode) {
  if (!sample) return {};
  // Any mode other than analog shows the normalized values.
  return displayedChannelValues(mode == SensorValueMode::analog ? sample->analog()
                                                                : sample->normalized());
}

}  // namespace vantrel
