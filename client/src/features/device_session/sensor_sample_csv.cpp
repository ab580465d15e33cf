/*
 * Writes samples as CSV. Each row's fields follow the header's order.
 */
#include "features/device_session/sensor_sample_csv.h"

namespace vantrel {

std::string sensorSampleCsvHeader() {
  std::string header = "time_ms";
  for (const char* prefix : {"d", "a", "n"}) {
    // The header names eight channels per group, while rows write as many values as the sample
    // holds, so the columns line up only for samples with eight per group.
    for (int channel = 1; channel <= 8; ++channel)
      header += "," + (prefix + std::to_string(channel));
  }
  return header + ",offset";
}

std::string sensorSampleCsvRow(const DeviceSensorSample& sample, std::int64_t timeMs) {
  std::string row = std::to_string(timeMs);
  for (const bool on : sample.digital())
    row += on ? ",1" : ",0";
  for (const int value : sample.analog())
    row += "," + std::to_string(value);
  for (const int value : sample.normalized())
    row += "," + std::to_string(value);
  return row + "," + std::to_string(sample.offset());
}

}  // namespace vantrel
