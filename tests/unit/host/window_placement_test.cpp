/*
 * Checks scaleToDpi on the initial window rectangle at common monitor scalings and on negative
 * coordinates. It multiplies each component by dpi/96 and truncates toward zero.
 */
#include "core/window_placement.h"

#include <gtest/gtest.h>

namespace vantrel::host {
namespace {

struct PlacementCase {
  unsigned dpi;
  WindowRect expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, InitialRectangleScalesWithTheMonitorDpiTruncatedTowardZero) {
  // At 96 dpi the rectangle comes back unchanged, so kInitialWindowRect is {10, 10, 1280, 720}.
  EXPECT_EQ(scaleToDpi(kInitialWindowRect, GetParam().dpi), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    MonitorDpis, WindowPlacementTest,
    ::testing::Values(PlacementCase{96, {10, 10, 1280, 720}},    // 100 %
                      PlacementCase{120, {12, 12, 1600, 900}},   // 125 %
                      PlacementCase{144, {15, 15, 1920, 1080}},  // 150 %
                      PlacementCase{168, {17, 17, 2240, 1260}},  // 175 %: 17.5 -> 17
                      PlacementCase{192, {20, 20, 2560, 1440}},  // 200 %
                      PlacementCase{100, {10, 10, 1333, 750}}),  // 1333.33 -> 1333, 10.42 -> 10
    [](const auto& info) { return "dpi" + std::to_string(info.param.dpi); });

// With 144 dpi, -3 becomes -4.5 and truncates to -4, not -5, while -10 gives exactly -15.
TEST(WindowPlacementTest, NegativeCoordinatesTruncateTowardZeroToo) {
  // A monitor left of the primary one has negative coordinates.
  EXPECT_EQ(scaleToDpi({-10, -3, 1280, 720}, 144), (WindowRect{-15, -4, 1920, 1080}));
}

}  // namespace
}  // namespace vantrel::host
