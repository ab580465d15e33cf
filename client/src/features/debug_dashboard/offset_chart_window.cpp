#include "features/debug_dashboard/offset_chart_window.h"

#include <algorithm>

namespace vantrel {

std::vector<OffsetChartPoint> offsetChartPoints(std::span<const DeviceOffsetPoint> history) {
  std::vector<OffsetChartPoint> points;
  if (history.empty()) return points;
  points.reserve(history.size());
  const std::int64_t lastMs = history.back().timeMs();
  for (const DeviceOffsetPoint& point : history) {
    const double seconds = static_cast<double>(point.timeMs() - lastMs) / 1000.0;
    points.push_back({std::clamp(seconds, kOffsetChartMinSeconds, kOffsetChartMaxSeconds),
                      std::clamp(point.offset(), -kOffsetChartLimit, kOffsetChartLimit)});
  }
  return points;
}

}  // namespace vantrel
