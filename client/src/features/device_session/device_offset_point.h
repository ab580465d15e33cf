#pragma once

#include <cstdint>

namespace vantrel {

// One point of the line-offset history: arrival time (milliseconds since the epoch) and offset.
class DeviceOffsetPoint {
 public:
  DeviceOffsetPoint(std::int64_t timeMs, int offset) : timeMs_(timeMs), offset_(offset) {}

  std::int64_t timeMs() const { return timeMs_; }
  int offset() const { return offset_; }

  friend bool operator==(const DeviceOffsetPoint&, const DeviceOffsetPoint&) = default;

 private:
  std::int64_t timeMs_;
  int offset_;
};

}  // namespace vantrel
