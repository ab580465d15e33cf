#pragma once

#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>
#include <array>
#include <vector>

#include "features/device_session/sensor_channel_display.h"
#include "shared/ui/motion.h"

namespace vantrel {

class ValueTransition;

// The eight channel values as bars on a fixed 0..255 scale, one group per channel labelled CH1
// to CH8, each bar carrying its value. A change of values slides the bars there linearly from
// where they stand. The page that shows it names it. The grid, axes and labels stay the same
// while the bars move, so they are drawn once per size into a kept image, and so are the bars at
// their full height, whose rows below the rounded top any lower bar shares; each value's label is
// laid out once. It stands on a card and paints the card's colour under itself, so
// nothing behind it is drawn again; a step repaints only the bars that moved and their labels,
// each in a piece of its own as wide as the label or the bar.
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

  void setValues(const ChannelValues& values, Motion motion = Motion::animated);
  // The values the bars show once the animation has ended.
  const ChannelValues& values() const { return target_; }
  // The bar heights drawn now, in values.
  std::vector<double> drawnValues() const;
  // The rectangle of the value axis and the bars.
  QRectF plotArea() const;
  // Where the bar of `channel` (0 to 7) stands when it shows `value`.
  QRectF barRect(int channel, double value) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The kept image of the grid, axes and labels; its key changes when it is drawn again.
  qint64 axesImageKey() const { return axes_.cacheKey(); }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Draws the kept images again when the size changed.
  void updateKeptImages();
  // Copies `area` of a kept image to the same place.
  void copyKept(QPainter& painter, const QPixmap& image, const QRect& area) const;
  void paintAxes(QPainter& painter, const QRectF& plot) const;
  // The bar of `channel` down to the pixel row `repaintedBottom` at most, and its label.
  void paintBar(QPainter& painter, int channel, int repaintedBottom) const;
  // The bar of `channel` at `height` with its value label above it.
  QRect barArea(int channel, double height) const;
  // What changes when the bar of `channel` moves from one height to another with its value label
  // (at most `labelWidth` wide) above it: the labels and the bar between the two tops.
  QRect changedArea(int channel, double from, double to, double labelWidth) const;
  void updateMovedBars();
  const QStaticText& valueLabel(int value);

  ChannelValues target_{};
  // The bar heights, on the way to the target.
  ValueTransition* heights_;
  QPixmap axes_;
  // The axes with every bar full: the rows of a bar below its rounded top, to copy.
  QPixmap fullBars_;
  std::array<QStaticText, kSensorChannelCount> labels_;
  // Value labels laid out once each: the values keep coming back.
  QHash<int, QStaticText> laidOutLabels_;
  // The heights and values of the last step: what is painted, and what the next step compares
  // with to tell which bars it moves.
  std::vector<double> shownHeights_ = std::vector<double>(kSensorChannelCount);
  ChannelValues shownValues_{};
  // The widths of the labels last painted: a step repaints where they stood.
  std::array<double, kSensorChannelCount> shownLabelWidths_{};
};

}  // namespace vantrel
