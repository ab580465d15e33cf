#include "features/simulation/convex_footprint.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

std::vector<QRect> rectsOf(const QRegion& region) {
  return {region.begin(), region.end()};
}

TEST(ConvexFootprint, BandsFollowTheOutlineWithTheMarginAround) {
  const struct {
    const char* name;
    std::vector<QPointF> points;
    int bandHeight;
    int margin;
    std::vector<QRect> expected;
  } cases[] = {
      {"nothing", {}, 4, 1, {}},
      // Rounded outwards: the pixel it falls in, the margin, and one more right and below.
      {"one point", {{5.5, 7.5}}, 4, 1, {QRect(4, 6, 4, 4)}},
      // A rectangle: one band as wide as it, a shorter one at its foot.
      {"a rectangle", {{2, 2}, {10, 2}, {10, 5}, {2, 5}, {6, 3}}, 4, 0, {QRect(2, 2, 9, 4)}},
      // Corners at whole pixels reach into the pixels right and below them.
      {"a rectangle in bands", {{2, 2}, {10, 2}, {10, 5}, {2, 5}}, 2, 1, {QRect(1, 1, 11, 6)}},
      // A slanted strip from the top left to the bottom right: each band as wide as the strip
      // is within its rows and the margin's (rounded outwards) above and below them.
      {"a slanted strip",
       {{0, 0}, {4, 0}, {20, 16}, {16, 16}},
       4,
       1,
       {QRect(QPoint(-1, -1), QPoint(9, 2)), QRect(QPoint(0, 3), QPoint(13, 6)),
        QRect(QPoint(4, 7), QPoint(17, 10)), QRect(QPoint(8, 11), QPoint(21, 14)),
        QRect(QPoint(12, 15), QPoint(21, 17))}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rectsOf(convexFootprint(c.points, c.bandHeight, c.margin)), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vantrel
