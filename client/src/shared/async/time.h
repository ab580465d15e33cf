#pragma once

#include <chrono>
#include <cstdint>

namespace vantrel {

// Scheduler time. Microsecond resolution, because wire times at 115200 baud are fractions of a
// millisecond; the system's own durations are written in milliseconds and convert implicitly.
using Duration = std::chrono::microseconds;

// Monotonic time since the scheduler's start.
using TimePoint = std::chrono::microseconds;

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""us;
using std::chrono_literals::operator""s;

// Whole milliseconds of a scheduler time, for records that keep times in milliseconds.
inline std::int64_t toMilliseconds(Duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace vantrel
