/*
 * Places a sample inside the offset chart's fixed window, clamping both its time and its offset.
 */
#include "features/debug_dashboard/offset_chart_window.h"

#include <algorithm>

namespace vantrel {

double offsetChartSeconds(std::int64_t timeMs, std::int64_t newestMs) {
  // For example, 2000 ms before the newest point gives -2.0, 7000 ms before gives -5.0, and any
  // later time gives 0.
  const double seconds = static_cast<double>(timeMs - newestMs) / 1000.0;
  return std::clamp(seconds, kOffsetChartMinSeconds, kOffsetChartMaxSeconds);
}

int offsetChartValue(int offset) {
  // For example, 600 gives 511 and -900 gives -511.
  return std::clamp(offset, -kOffsetChartLimit, kOffsetChartLimit);
}

}  // namespace vantrel
