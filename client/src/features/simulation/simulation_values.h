#pragma once

#include <optional>

#include "features/device_session/device_board_type.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_sensor_sample.h"
#include "features/device_session/sensor_channel_display.h"

namespace vantrel {

// The car's lateral position in scene units: full scale (511 counts) puts it 1.2 units to the
// side opposite the measured offset; without a sample it stands over the line.
double simulationLateralCarOffset(std::optional<int> rawOffset);

// Everything the page shows, worked out from the session's state on each redraw.
struct SimulationPageValues {
  std::optional<int> rawOffset;
  double lateralCarOffset = 0.0;
  DeviceSensorSample::Flags digital{};
  ChannelValues channelValues{};
  std::optional<DeviceBoardType> boardType;
  std::optional<int> hardwareVersion;
  bool connected = false;
  bool hasSample = false;

  friend bool operator==(const SimulationPageValues&, const SimulationPageValues&) = default;
};

SimulationPageValues simulationPageValues(const std::optional<DeviceSensorSample>& sample,
                                          SensorValueMode mode,
                                          const std::optional<DeviceInfo>& deviceInfo,
                                          bool connected);

}  // namespace vantrel
