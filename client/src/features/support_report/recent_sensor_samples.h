#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "features/device_session/device_session_controller.h"

namespace vantrel {

// The samples the session decoded in the last five seconds, with their wall-clock arrival times,
// kept for the support report. Listens for as long as it lives.
class RecentSensorSamples {
 public:
  static constexpr std::int64_t kKeptMs = 5000;

  struct Entry {
    std::int64_t timeMs;
    DeviceSensorSample sample;
  };

  explicit RecentSensorSamples(std::shared_ptr<DeviceSessionController> session);
  RecentSensorSamples(const RecentSensorSamples&) = delete;
  RecentSensorSamples& operator=(const RecentSensorSamples&) = delete;

  // Oldest first; none older than five seconds before the newest.
  const std::deque<Entry>& entries() const { return entries_; }

 private:
  void take(const DeviceSensorSample& sample, std::int64_t timeMs);

  std::deque<Entry> entries_;
  ListenerSubscription listening_;
};

}  // namespace vantrel
