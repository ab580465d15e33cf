#include "features/simulation/convex_footprint.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

double cross(const QPointF& o, const QPointF& a, const QPointF& b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The corners of the convex hull, in order round it (Andrew's monotone chain).
std::vector<QPointF> convexHull(std::vector<QPointF> points) {
  std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  if (points.size() < 3) return points;
  std::vector<QPointF> hull(2 * points.size());
  std::size_t count = 0;
  for (const QPointF& point : points) {
    while (count >= 2 && cross(hull[count - 2], hull[count - 1], point) <= 0)
      --count;
    hull[count++] = point;
  }
  const std::size_t lower = count + 1;
  for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
    while (count >= lower && cross(hull[count - 2], hull[count - 1], *it) <= 0)
      --count;
    hull[count++] = *it;
  }
  hull.resize(count - 1);
  return hull;
}

}  // namespace

QRegion convexFootprint(const std::vector<QPointF>& points, int bandHeight, int margin) {
  if (points.empty()) return {};
  const std::vector<QPointF> hull = convexHull(points);
  double top = hull.front().y();
  double bottom = top;
  for (const QPointF& corner : hull) {
    top = std::min(top, corner.y());
    bottom = std::max(bottom, corner.y());
  }
  QRegion footprint;
  const int firstRow = static_cast<int>(std::floor(top)) - margin;
  const int endRow = static_cast<int>(std::ceil(bottom)) + margin + 1;
  for (int row = firstRow; row < endRow; row += bandHeight) {
    const int rows = std::min(bandHeight, endRow - row);
    // The hull's reach across within the band's rows and `margin` rows above and below them
    // (rounded outwards, as the hull's top and bottom are): its corners in that slab and the
    // points where its edges cross the slab's top and bottom.
    const double low = row - margin - 1;
    const double high = row + rows + margin;
    double left = INFINITY;
    double right = -INFINITY;
    for (std::size_t i = 0; i < hull.size(); ++i) {
      const QPointF& a = hull[i];
      const QPointF& b = hull[(i + 1) % hull.size()];
      if (a.y() >= low && a.y() <= high) {
        left = std::min(left, a.x());
        right = std::max(right, a.x());
      }
      for (const double y : {low, high}) {
        if ((a.y() < y) == (b.y() < y)) continue;
        const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (left > right) continue;
    const int first = static_cast<int>(std::floor(left)) - margin;
    const int last = static_cast<int>(std::ceil(right)) + margin;
    footprint += QRect(first, row, last - first + 1, rows);
  }
  return footprint;
}

}  // namespace vantrel
