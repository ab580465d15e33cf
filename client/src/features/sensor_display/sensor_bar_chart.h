#pragma once

#include <QPixmap>
#include <QWidget>

#include "features/device_session/sensor_channel_display.h"

namespace vantrel {

class ValueTransition;

// The eight channel values as bars on a fixed 0..255 scale, one group per channel labelled CH1
// to CH8, each bar carrying its value. A change of values slides the bars there linearly from
// where they stand. The page that shows it names it. The grid, axes and labels stay the same
// while the bars move, so they are drawn once per size into a kept image.
class SensorBarChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 260;
  static constexpr int kLabelColumnWidth = 32;
  static constexpr int kLabelRowHeight = 28;
  static constexpr int kBarWidth = 18;
  static constexpr int kBarRadius = 4;
  static constexpr int kAxisLabelStep = 85;
  static constexpr int kAnimationMs = 150;

  explicit SensorBarChart(QWidget* parent = nullptr);

  void setValues(const ChannelValues& values);
  // The values the bars show once the animation has ended.
  const ChannelValues& values() const { return target_; }
  // The rectangle of the value axis and the bars.
  QRectF plotArea() const;
  // Where the bar of `channel` (0 to 7) stands when it shows `value`.
  QRectF barRect(int channel, double value) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The kept image of the grid, axes and labels; its key changes when it is drawn again.
  qint64 axesImageKey() const { return axes_.cacheKey(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QPixmap& axesImage();
  void paintAxes(QPainter& painter, const QRectF& plot) const;
  void paintBars(QPainter& painter) const;

  ChannelValues target_{};
  // The bar heights, on the way to the target.
  ValueTransition* heights_;
  QPixmap axes_;
};

}  // namespace vantrel
