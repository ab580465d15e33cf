#pragma once

#include <array>
#include <optional>
#include <span>

#include "features/device_session/device_board_type.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_sensor_sample.h"

namespace vantrel {

// Which of the sample's per-channel lists the bars show.
enum class SimulationValueMode { analog, normal };

// The car's lateral position in scene units: full scale (511 counts) puts it 1.2 units to the
// side opposite the measured offset; without a sample it stands over the line.
double simulationLateralCarOffset(std::optional<int> rawOffset);

// The eight displayed channel values: missing positions are 0, every value is held to 0..255.
std::array<int, kSensorChannelCount> simulationDisplayedChannelValues(std::span<const int> values);

// Everything the page shows, worked out from the session's state on each redraw.
struct SimulationPageValues {
  std::optional<int> rawOffset;
  double lateralCarOffset = 0.0;
  DeviceSensorSample::Flags digital{};
  std::array<int, kSensorChannelCount> channelValues{};
  std::optional<DeviceBoardType> boardType;
  std::optional<int> hardwareVersion;
  bool connected = false;
  bool hasSample = false;

  friend bool operator==(const SimulationPageValues&, const SimulationPageValues&) = default;
};

SimulationPageValues simulationPageValues(const std::optional<DeviceSensorSample>& sample,
                                          SimulationValueMode mode,
                                          const std::optional<DeviceInfo>& deviceInfo,
                                          bool connected);

}  // namespace vantrel
