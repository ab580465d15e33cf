#pragma once

#include <cstdint>

namespace vantrel {

// The offset chart's fixed window: the last five seconds, and offsets within +-511.
inline constexpr double kOffsetChartMinSeconds = -5.0;
inline constexpr double kOffsetChartMaxSeconds = 0.0;
inline constexpr int kOffsetChartLimit = 511;

// Where a point taken at `timeMs` sits on the time axis, in seconds, when the newest point was
// taken at `newestMs` (which sits at 0). Points outside the window are pinned to its edges rather
// than dropped, so a wall clock that was set back never pushes a point off the right edge.
double offsetChartSeconds(std::int64_t timeMs, std::int64_t newestMs);
// An offset as drawn: pinned to the window's edges.
int offsetChartValue(int offset);

}  // namespace vantrel
