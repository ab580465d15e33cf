#include "features/debug_dashboard/offset_chart_window.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

constexpr std::int64_t kT = 1'700'000'000'000;

TEST(OffsetChartWindow, TheNewestPointSitsAtTheRightEdge) {
  EXPECT_EQ(offsetChartSeconds(kT, kT), 0.0);
  EXPECT_EQ(offsetChartValue(37), 37);
}

TEST(OffsetChartWindow, PointsArePlacedBeforeTheNewestAndPinnedToTheWindow) {
  struct Case {
    std::int64_t timeMs;
    int offset;
    double x;
    int y;
  };
  const Case cases[] = {
      {kT - 7000, 10, -5.0, 10},    // more than 5 s older than the newest: left edge
      {kT - 5000, 600, -5.0, 511},  // exactly 5 s: left edge, offset capped
      {kT - 1250, -600, -1.25, -511},
      {kT + 300, 511, 0.0, 511},  // later than the newest (the clock was set back): right edge
      {kT - 1, -511, -0.001, -511},
      {kT, -32768, 0.0, -511},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeMs - kT);
    EXPECT_EQ(offsetChartSeconds(c.timeMs, kT), c.x);
    EXPECT_EQ(offsetChartValue(c.offset), c.y);
  }
}

}  // namespace
}  // namespace vantrel
