#pragma once

#include <QPointF>
#include <QRegion>
#include <vector>

namespace vantrel {

// The pixels the convex hull of `points` falls in and those within `margin` of them (across or
// down, rounded outwards), as bands of `bandHeight` rows, each as wide as the hull is anywhere
// within it. Pixel (x, y) covers x..x+1, y..y+1. A shape seen at a slant covers much less than
// its bounding rectangle.
QRegion convexFootprint(const std::vector<QPointF>& points, int bandHeight, int margin);

}  // namespace vantrel
