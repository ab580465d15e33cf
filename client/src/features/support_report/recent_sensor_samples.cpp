/*
 * Keeps a rolling five-second window of decoded sensor samples, filled through a session
 * subscription made in the constructor.
 */
#include "features/support_report/recent_sensor_samples.h"

namespace vantrel {

RecentSensorSamples::RecentSensorSamples(std::shared_ptr<DeviceSessionController> session)
    : listening_(
          session->subscribeSensorSamples([this](const DeviceSensorSample& sample,
                                                 std::int64_t timeMs) { take(sample, timeMs); })) {}

void RecentSensorSamples::take(const DeviceSensorSample& sample, std::int64_t timeMs) {
  entries_.push_back({timeMs, sample});
  // The new entry always fails this test, so the deque never empties here.
  while (entries_.front().timeMs < timeMs - kKeptMs)
    entries_.pop_front();
}

}  // namespace vantrel
