#pragma once

#include <QChartView>
#include <QList>
#include <QPointF>
#include <cstdint>
#include <span>
#include <vector>

#include "features/device_session/device_offset_point.h"

class QLineSeries;
class QValueAxis;

namespace vantrel {

class ValueTransition;

// The line offset of the last five seconds as one line on fixed axes (-5 s to 0 s, -511 to 511),
// the newest sample at the right edge. It moves only when new samples arrive: the points take
// their places on the time axis at once, and their offsets move from what is drawn toward the
// samples, a new point's from the newest one drawn.
class OffsetLineChart : public QChartView {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 150;

  explicit OffsetLineChart(QWidget* parent = nullptr);

  void setHistory(std::span<const DeviceOffsetPoint> history);
  // The plotted points once their offsets have reached the samples', oldest first.
  QList<QPointF> points() const;
  // The points as drawn now.
  QList<QPointF> drawnPoints() const;
  QValueAxis* timeAxis() const { return timeAxis_; }
  QValueAxis* offsetAxis() const { return offsetAxis_; }

 private:
  QLineSeries* series_;
  QValueAxis* timeAxis_;
  QValueAxis* offsetAxis_;
  void draw();

  // The sample time and the place on the time axis of each plotted point, oldest first, so a
  // point keeps its offset when the history moves on.
  std::vector<std::int64_t> times_;
  std::vector<double> seconds_;
  // The points' offsets on their way to the samples'.
  ValueTransition* offsets_;
};

}  // namespace vantrel
