#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "features/device_session/device_offset_point.h"

namespace vantrel {

// The offset chart's fixed window: the last five seconds, and offsets within +-511.
inline constexpr double kOffsetChartMinSeconds = -5.0;
inline constexpr double kOffsetChartMaxSeconds = 0.0;
inline constexpr int kOffsetChartLimit = 511;

struct OffsetChartPoint {
  double x;  // seconds before the newest point, -5 to 0
  int y;     // offset, -511 to 511

  friend bool operator==(const OffsetChartPoint&, const OffsetChartPoint&) = default;
};

// Where a point taken at `timeMs` sits on the time axis, in seconds, when the newest point was
// taken at `newestMs`; pinned to the window's edges.
double offsetChartSeconds(std::int64_t timeMs, std::int64_t newestMs);
// An offset as drawn: pinned to the window's edges.
int offsetChartValue(int offset);

// Places every point of the history relative to the newest (last) one, which sits at x = 0.
// Points outside the window are pinned to its edges rather than dropped, so a wall clock that
// was set back never pushes a point off the right edge.
std::vector<OffsetChartPoint> offsetChartPoints(std::span<const DeviceOffsetPoint> history);

}  // namespace vantrel
