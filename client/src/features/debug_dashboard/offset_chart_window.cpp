#include "features/debug_dashboard/offset_chart_window.h"

#include <algorithm>

namespace vantrel {

double offsetChartSeconds(std::int64_t timeMs, std::int64_t newestMs) {
  const double seconds = static_cast<double>(timeMs - newestMs) / 1000.0;
  return std::clamp(seconds, kOffsetChartMinSeconds, kOffsetChartMaxSeconds);
}

int offsetChartValue(int offset) {
  return std::clamp(offset, -kOffsetChartLimit, kOffsetChartLimit);
}

std::vector<OffsetChartPoint> offsetChartPoints(std::span<const DeviceOffsetPoint> history) {
  std::vector<OffsetChartPoint> points;
  if (history.empty()) return points;
  points.reserve(history.size());
  const std::int64_t lastMs = history.back().timeMs();
  for (const DeviceOffsetPoint& point : history)
    points.push_back(
        {offsetChartSeconds(point.timeMs(), lastMs), offsetChartValue(point.offset())});
  return points;
}

}  // namespace vantrel
