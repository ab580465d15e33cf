/*
 * Draws eight bars on a 0..255 scale that glide to new values. setValues records where the bars
 * stand now and what they head to, and each animation step blends the two into shown_ and
 * repaints. paintEvent takes bar heights from shown_ but prints the target numbers, so a label
 * reads its final value while its bar is still moving. All geometry derives from plotArea, which
 * leaves room for the axis labels on the left, the value labels above the bars and the channel
 * names below.
 */
#include "features/simulation/simulation_bar_chart.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "shared/ui/theme.h"

namespace vantrel {

namespace {
// Room above the plot for the value label that sits over a full-height bar.
constexpr int kValueLabelSpace = 18;
// 255 / 85 = 3, so grid lines fall at 0, 85, 170 and 255, the last one on the plot's top edge.
constexpr int kGridStep = 85;
constexpr double kBarRadius = 4.0;
}  // namespace

SimulationBarChart::SimulationBarChart(QWidget* parent)
    : QWidget(parent), animation_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("simulation-bar-chart"));
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  animation_->setDuration(kAnimationMs);
  animation_->setEasingCurve(QEasingCurve::Linear);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  // progress runs linearly from 0 to 1; at 0.5 a bar moving from 40 to 200 is drawn at 120.
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double progress = value.toDouble();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      shown_[i] = from_[i] + (target_[i] - from_[i]) * progress;
    }
    update();
  });
}

void SimulationBarChart::setValues(const Values& values) {
  // Equal values restart nothing, so a repeated sample lets a running glide finish.
  if (values == target_) return;
  // Starting from shown_ rather than the old target lets a change that arrives mid-glide continue
  // from where the bars are drawn, without a jump.
  from_ = shown_;
  target_ = values;
  animation_->stop();
  animation_->start();
}

QSize SimulationBarChart::sizeHint() const {
  // Eight slots of bar width plus 16 px after the axis labels: 32 + 8 × 34 = 304 wide.
  return {kAxisLabelWidth + 8 * (kBarWidth + 16), kHeight};
}

QSize SimulationBarChart::minimumSizeHint() const {
  // The same with 4 px per slot: 32 + 8 × 22 = 208 wide.
  return {kAxisLabelWidth + 8 * (kBarWidth + 4), kHeight};
}

QRectF SimulationBarChart::plotArea() const {
  // The plot's right() comes to width() - 1, the last pixel column of the widget.
  return QRectF(kAxisLabelWidth, kValueLabelSpace, width() - kAxisLabelWidth - 1,
                height() - kValueLabelSpace - kChannelLabelHeight);
}

double SimulationBarChart::channelCentreX(int channel) const {
  const QRectF plot = plotArea();
  // Eight equal slots across the plot: with the plot 400 wide from x 32, channel 0 centres at 32 +
  // 25 = 57.
  return plot.left() + (channel + 0.5) * plot.width() / 8.0;
}

QRectF SimulationBarChart::barRectFor(int channel, double value) const {
  const QRectF plot = plotArea();
  // A value of 255 reaches plot.top() and 0 gives zero height; 170 on a 240 px tall plot puts the
  // top 160 px above the bottom.
  const double top = plot.bottom() - plot.height() * value / kMaxValue;
  return QRectF(channelCentreX(channel) - kBarWidth / 2.0, top, kBarWidth, plot.bottom() - top);
}

QRectF SimulationBarChart::barRect(int channel) const {
  return barRectFor(channel, target_[static_cast<std::size_t>(channel)]);
}

void SimulationBarChart::paintEvent(QPaintEvent*) {
  const theme::ColorScheme& colors = theme::colors();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF plot = plotArea();
  QFont labelFont = theme::font(theme::TextRole::label);
  painter.setFont(labelFont);

  // Horizontal grid and the left axis labels.
  for (int value = 0; value <= kMaxValue; value += kGridStep) {
    const double y = plot.bottom() - plot.height() * value / kMaxValue;
    painter.setPen(QPen(theme::withOpacity(colors.outlineVariant, 0.45), 1));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(colors.onSurfaceVariant);
    painter.drawText(QRectF(0, y - 8, kAxisLabelWidth - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(value));
  }
  painter.setPen(QPen(colors.outlineVariant, 1));
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());

  for (int channel = 0; channel < 8; ++channel) {
    const double value = shown_[static_cast<std::size_t>(channel)];
    const QRectF bar = barRectFor(channel, value);
    // A zero value gives a flat rectangle, so no fill is drawn, but its labels still are.
    if (bar.height() > 0.0) {
      // Rounded at the top only: the rounded rectangle reaches past the axis, which cuts it off.
      QPainterPath path;
      path.addRoundedRect(bar.adjusted(0, 0, 0, kBarRadius), kBarRadius, kBarRadius);
      // save/restore confines the clip to this fill, so the labels drawn next are not cut by it.
      painter.save();
      painter.setClipRect(QRectF(plot.left(), 0, plot.width(), plot.bottom()));
      painter.fillPath(path, colors.primary);
      painter.restore();
    }
    painter.setPen(colors.onSurfaceVariant);
    // The label rides the animated bar top but prints the target value.
    painter.drawText(
        QRectF(bar.center().x() - 20, bar.top() - kValueLabelSpace, 40, kValueLabelSpace),
        Qt::AlignHCenter | Qt::AlignBottom,
        QString::number(target_[static_cast<std::size_t>(channel)]));
    painter.drawText(QRectF(channelCentreX(channel) - 24, plot.bottom(), 48, kChannelLabelHeight),
                     Qt::AlignCenter, QStringLiteral("CH%1").arg(channel + 1));
  }
}

}  // namespace vantrel
