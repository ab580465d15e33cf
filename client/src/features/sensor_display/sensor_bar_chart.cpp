#include "features/sensor_display/sensor_bar_chart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "shared/ui/theme.h"
#include "shared/ui/value_transition.h"

namespace vantrel {

namespace {
// Room above the plot for the value label of a full bar.
constexpr int kTopRoom = 20;
constexpr int kValueLabelGap = 4;

QPainterPath barPath(const QRectF& bar) {
  // Rounded at the top only; a bar lower than the radius keeps its square bottom.
  const double radius = std::min<double>(SensorBarChart::kBarRadius, bar.height());
  QPainterPath path;
  path.moveTo(bar.bottomLeft());
  path.lineTo(bar.left(), bar.top() + radius);
  path.quadTo(bar.topLeft(), QPointF(bar.left() + radius, bar.top()));
  path.lineTo(bar.right() - radius, bar.top());
  path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + radius));
  path.lineTo(bar.bottomRight());
  path.closeSubpath();
  return path;
}
}  // namespace

SensorBarChart::SensorBarChart(QWidget* parent)
    : QWidget(parent),
      heights_(new ValueTransition(
          std::vector<double>(kSensorChannelCount), kAnimationMs, [this] { update(); }, this)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SensorBarChart::setValues(const ChannelValues& values) {
  if (values == target_) return;
  target_ = values;
  heights_->setTarget(std::vector<double>(values.begin(), values.end()));
}

QSize SensorBarChart::sizeHint() const {
  return {kLabelColumnWidth + static_cast<int>(kSensorChannelCount) * (kBarWidth + 16), kHeight};
}

// Narrower than this, neighbouring bars and their value labels would touch.
QSize SensorBarChart::minimumSizeHint() const {
  return {kLabelColumnWidth + static_cast<int>(kSensorChannelCount) * (kBarWidth + 8), kHeight};
}

QRectF SensorBarChart::plotArea() const {
  return QRectF(kLabelColumnWidth, kTopRoom, width() - kLabelColumnWidth - 1,
                height() - kTopRoom - kLabelRowHeight);
}

QRectF SensorBarChart::barRect(int channel, double value) const {
  const QRectF plot = plotArea();
  const double groupWidth = plot.width() / kSensorChannelCount;
  const double centre = plot.left() + groupWidth * (channel + 0.5);
  const double top = plot.bottom() - plot.height() * value / kChannelValueMax;
  return QRectF(centre - kBarWidth / 2.0, top, kBarWidth, plot.bottom() - top);
}

void SensorBarChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(QPoint(0, 0), axesImage());
  painter.setRenderHint(QPainter::Antialiasing);
  paintBars(painter);
}

const QPixmap& SensorBarChart::axesImage() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
  if (axes_.size() == pixels && axes_.devicePixelRatio() == ratio) return axes_;
  axes_ = QPixmap(pixels);
  axes_.setDevicePixelRatio(ratio);
  axes_.fill(Qt::transparent);
  QPainter painter(&axes_);
  painter.setRenderHint(QPainter::Antialiasing);
  paintAxes(painter, plotArea());
  return axes_;
}

void SensorBarChart::paintAxes(QPainter& painter, const QRectF& plot) const {
  const theme::ColorScheme& c = theme::colors();
  painter.setFont(theme::font(theme::TextRole::label));
  for (int value = 0; value <= kChannelValueMax; value += kAxisLabelStep) {
    const double y = plot.bottom() - plot.height() * value / kChannelValueMax;
    painter.setPen(QPen(theme::withOpacity(c.outlineVariant, 0.45), 1));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(c.onSurfaceVariant);
    painter.drawText(QRectF(0, y - 10, kLabelColumnWidth - 6, 20),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
  }
  for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel) {
    const QRectF bar = barRect(channel, 0);
    painter.drawText(QRectF(bar.center().x() - 30, plot.bottom() + 4, 60, kLabelRowHeight - 4),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("CH%1").arg(channel + 1));
  }
  painter.setPen(QPen(c.outline, 1));
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}

void SensorBarChart::paintBars(QPainter& painter) const {
  const theme::ColorScheme& c = theme::colors();
  const std::vector<double> heights = heights_->current();
  for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel) {
    const QRectF bar = barRect(channel, heights[static_cast<std::size_t>(channel)]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primary);
    if (bar.height() > 0) painter.drawPath(barPath(bar));
    painter.setPen(c.onSurface);
    painter.drawText(QRectF(bar.center().x() - 30, bar.top() - kValueLabelGap - 16, 60, 16),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::number(target_[channel]));
  }
}

}  // namespace vantrel
