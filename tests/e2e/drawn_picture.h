#pragma once

// What the sensor displays have drawn, read back from their pixels: the height of each bar and
// the stretch of the offset line, as a user sees them (an animation included).

#include <QColor>
#include <QImage>
#include <QValueAxis>
#include <optional>

#include "features/debug_dashboard/offset_line_chart.h"
#include "features/sensor_display/sensor_bar_chart.h"
#include "shared/ui/theme.h"

namespace vantrel::testing {

// Bars and the offset line are drawn in the primary colour; grid, axes and texts are grey.
inline bool isPrimaryInk(QColor pixel) {
  return pixel.blue() - pixel.red() > 80 && pixel.blue() > 150;
}

inline QImage drawnImage(QWidget& widget) {
  QImage image = widget.grab().toImage();
  image.setDevicePixelRatio(1);
  return image.scaled(widget.size());
}

// The value the bar of `channel` is drawn at now, on the chart's 0..255 scale.
inline double drawnBarValue(SensorBarChart& chart, const QImage& image, int channel) {
  const QRectF plot = chart.plotArea();
  const int x = static_cast<int>(chart.barRect(channel, 0).center().x());
  for (int y = static_cast<int>(plot.top()); y <= static_cast<int>(plot.bottom()); ++y) {
    if (isPrimaryInk(image.pixelColor(x, y))) {
      return (plot.bottom() - y) / plot.height() * kChannelValueMax;
    }
  }
  return 0;
}

// The drawn stretch of the offset line in seconds on the chart's time axis (-5 to 0); none when
// no line is drawn.
struct DrawnSpan {
  double fromSeconds;
  double toSeconds;
};
inline std::optional<DrawnSpan> drawnOffsetSpan(OffsetLineChart& chart, const QImage& image) {
  const QRect plot = chart.plotArea().toRect();
  std::optional<int> first;
  std::optional<int> last;
  // A line at a full offset runs along the plot's top or bottom edge.
  for (int x = plot.left() + 1; x < plot.right(); ++x) {
    for (int y = plot.top() - 2; y <= plot.bottom() + 2; ++y) {
      if (!isPrimaryInk(image.pixelColor(x, y))) continue;
      if (!first) first = x;
      last = x;
      break;
    }
  }
  if (!first) return std::nullopt;
  const auto seconds = [&](int x) {
    const double min = chart.timeAxis()->min();
    return min + (chart.timeAxis()->max() - min) * (x - plot.left()) / plot.width();
  };
  return DrawnSpan{seconds(*first), seconds(*last)};
}

}  // namespace vantrel::testing
