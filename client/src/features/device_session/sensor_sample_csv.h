#pragma once

#include <cstdint>
#include <string>

#include "features/device_session/device_sensor_sample.h"

namespace vantrel {

// One CSV layout for every place that writes samples to a file: time in milliseconds, the eight
// digital states, the eight analog values, the eight normalized values, the offset.
std::string sensorSampleCsvHeader();
// One row, without its line end.
std::string sensorSampleCsvRow(const DeviceSensorSample& sample, std::int64_t timeMs);

}  // namespace vantrel
