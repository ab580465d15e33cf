#pragma once

#include <array>
#include <optional>
#include <span>

#include "features/device_session/device_sensor_sample.h"
#include "features/device_session/sensor_value_mode.h"

namespace vantrel {

using ChannelStates = std::array<bool, kSensorChannelCount>;
using ChannelValues = std::array<int, kSensorChannelCount>;

// Values outside one unsigned byte are drawn at the nearest end.
inline constexpr int kChannelValueMin = 0;
inline constexpr int kChannelValueMax = 255;

// One flag per channel; a channel missing from a shorter list reads as off.
ChannelStates displayedChannelStates(std::span<const bool> flags);
// One value per channel, clamped to 0..255; a channel missing from a shorter list reads as 0.
ChannelValues displayedChannelValues(std::span<const int> values);

// The digital states of the latest sample; all off without one.
ChannelStates digitalChannelStates(const std::optional<DeviceSensorSample>& sample);
// The analog or normalized values of the latest sample as the panel shows them; all 0 without
// one.
ChannelValues selectedChannelValues(const std::optional<DeviceSensorSample>& sample,
                                    SensorValueMode mode);

}  // namespace vantrel
