#include "features/simulation/simulation_values.h"

#include <algorithm>

namespace vantrel {

namespace {
constexpr double kFullScaleOffset = 511.0;
constexpr double kMaxLateralOffset = 1.2;
}  // namespace

double simulationLateralCarOffset(std::optional<int> rawOffset) {
  if (!rawOffset) return 0.0;
  const double normalized = std::clamp(*rawOffset / kFullScaleOffset, -1.0, 1.0);
  // The line stays put; the car moves away from the side the line was seen on. Adding 0.0 turns
  // the -0.0 of a centred line into 0.
  return -kMaxLateralOffset * normalized + 0.0;
}

SimulationPageValues simulationPageValues(const std::optional<DeviceSensorSample>& sample,
                                          SensorValueMode mode,
                                          const std::optional<DeviceInfo>& deviceInfo,
                                          bool connected) {
  SimulationPageValues values;
  values.connected = connected;
  values.hasSample = sample.has_value();
  if (sample) {
    values.rawOffset = sample->offset();
    values.digital = sample->digital();
    values.channelValues = selectedChannelValues(sample, mode);
  }
  values.lateralCarOffset = simulationLateralCarOffset(values.rawOffset);
  if (connected && deviceInfo) {
    values.boardType = deviceInfo->boardType();
    values.hardwareVersion = deviceInfo->hardwareVersionRaw();
  }
  return values;
}

}  // namespace vantrel
