#pragma once

#include <QGraphicsScene>
#include <QList>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "features/device_session/device_offset_point.h"
#include "shared/ui/motion.h"

class QChart;
class QLineSeries;
class QValueAxis;

namespace vantrel {

class ValueTransition;

// The parts of the offset chart's frame: one line series (the pen of the line) on the fixed axes.
struct OffsetChartParts {
  QLineSeries* series;
  QValueAxis* timeAxis;
  QValueAxis* offsetAxis;
};
// Styles `chart` as the offset chart and adds its series and axes to it.
OffsetChartParts buildOffsetChart(QChart& chart);

// The line offset of the last five seconds as one line on fixed axes (-5 s to 0 s, -511 to 511),
// the newest sample at the right edge. It moves only when new samples arrive: the points take
// their places on the time axis at once, and their offsets move from what is drawn toward the
// samples, a new point's from the newest one drawn.
//
// The frame (axes, grid, labels) is a chart drawn once per size into a kept image; each frame
// draws only the line over it, segment by segment with the chart's own pen and clip, and repaints
// only the plot. It stands on a card and paints the card's colour under itself.
class OffsetLineChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 150;

  explicit OffsetLineChart(QWidget* parent = nullptr);

  void setHistory(std::span<const DeviceOffsetPoint> history, Motion motion = Motion::animated);
  // The plotted points once their offsets have reached the samples', oldest first.
  QList<QPointF> points() const;
  // The points as drawn now.
  QList<QPointF> drawnPoints() const;
  QValueAxis* timeAxis() const { return parts_.timeAxis; }
  QValueAxis* offsetAxis() const { return parts_.offsetAxis; }
  // The plot in this widget's coordinates.
  QRectF plotArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The chart laid out for the widget's size.
  QChart& laidOutChart() const;
  const QPixmap& frameImage();
  void paintLine(QPainter& painter, const QList<QPointF>& points) const;
  void updatePlot();
  // How many points at the front of the plotted ones `history` has let go of, when it holds the
  // others as they are, followed by new points only.
  std::optional<std::size_t> droppedBefore(std::span<const DeviceOffsetPoint> history) const;
  void rebuild(std::span<const DeviceOffsetPoint> history);
  QList<QPointF> asPoints(const std::vector<double>& offsets) const;

  QGraphicsScene scene_;
  QChart* chart_;
  OffsetChartParts parts_;
  QPixmap frame_;

  // The sample time of each plotted point, oldest first: a point keeps its offset when the
  // history moves on, and its place on the time axis follows from the newest point's time.
  std::vector<std::int64_t> times_;
  // The points' offsets on their way to the samples'.
  ValueTransition* offsets_;
};

}  // namespace vantrel
