#include "features/debug_dashboard/offset_chart_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

constexpr std::int64_t kT = 1'700'000'000'000;

TEST(OffsetChartWindow, AnEmptyHistoryHasNoPoints) {
  EXPECT_TRUE(offsetChartPoints({}).empty());
}

TEST(OffsetChartWindow, ASinglePointSitsAtTheRightEdge) {
  const std::vector<DeviceOffsetPoint> history{{kT, 37}};
  EXPECT_EQ(offsetChartPoints(history), (std::vector<OffsetChartPoint>{{0.0, 37}}));
}

TEST(OffsetChartWindow, PointsArePlacedBeforeTheNewestAndPinnedToTheWindow) {
  const std::vector<DeviceOffsetPoint> history{
      {kT - 7000, 10},   // more than 5 s older than the newest: left edge
      {kT - 5000, 600},  // exactly 5 s: left edge, offset capped
      {kT - 1250, -600},
      {kT + 300, 511},  // later than the newest (the clock was set back): right edge
      {kT - 1, -511},
      {kT, -32768},
  };
  EXPECT_EQ(offsetChartPoints(history),
            (std::vector<OffsetChartPoint>{
                {-5.0, 10}, {-5.0, 511}, {-1.25, -511}, {0.0, 511}, {-0.001, -511}, {0.0, -511}}));
}

}  // namespace
}  // namespace vantrel
