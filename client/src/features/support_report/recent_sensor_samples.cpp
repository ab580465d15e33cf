#include "features/support_report/recent_sensor_samples.h"

namespace vantrel {

RecentSensorSamples::RecentSensorSamples(std::shared_ptr<DeviceSessionController> session)
    : session_(std::move(session)) {
  listenerId_ = session_->addSensorSampleListener(
      [this](const DeviceSensorSample& sample, std::int64_t timeMs) { take(sample, timeMs); });
}

RecentSensorSamples::~RecentSensorSamples() {
  session_->removeSensorSampleListener(listenerId_);
}

void RecentSensorSamples::take(const DeviceSensorSample& sample, std::int64_t timeMs) {
  entries_.push_back({timeMs, sample});
  while (entries_.front().timeMs < timeMs - kKeptMs)
    entries_.pop_front();
}

}  // namespace vantrel
