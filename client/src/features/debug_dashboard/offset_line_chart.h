#pragma once

#include <QChartView>
#include <QList>
#include <QPointF>
#include <span>

#include "features/device_session/device_offset_point.h"

class QLineSeries;
class QValueAxis;

namespace vantrel {

// The line offset of the last five seconds as one line on fixed axes (-5 s to 0 s, -511 to 511),
// the newest sample at the right edge. It moves only when new samples arrive.
class OffsetLineChart : public QChartView {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 150;

  explicit OffsetLineChart(QWidget* parent = nullptr);

  void setHistory(std::span<const DeviceOffsetPoint> history);
  // The plotted points, oldest first.
  QList<QPointF> points() const;
  QValueAxis* timeAxis() const { return timeAxis_; }
  QValueAxis* offsetAxis() const { return offsetAxis_; }

 private:
  QLineSeries* series_;
  QValueAxis* timeAxis_;
  QValueAxis* offsetAxis_;
};

}  // namespace vantrel
