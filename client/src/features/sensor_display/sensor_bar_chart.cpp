#include "features/sensor_display/sensor_bar_chart.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "shared/ui/theme.h"
#include "shared/ui/value_transition.h"

namespace vantrel {

namespace {
// Room above the plot for the value label of a full bar.
constexpr int kTopRoom = 20;
constexpr int kValueLabelGap = 4;
constexpr int kValueLabelHeight = 16;
// Room around a bar that its antialiased edge may cover.
constexpr int kEdgeRoom = 1;
// Room beside a value label that its glyphs' antialiased edges may cover.
constexpr int kLabelInkRoom = 2;

// Gives the pieces that share some height, directly or through others, the top and bottom of
// them all. A region cuts a piece into a rectangle for each band that another piece's top or
// bottom starts; pieces of one height stay one rectangle each, so the window system gets a few
// rectangles a frame instead of some forty, for a little more area.
void levelAtSameHeight(std::vector<QRect>& pieces) {
  std::vector<QRect*> byTop;
  for (QRect& piece : pieces)
    byTop.push_back(&piece);
  std::sort(byTop.begin(), byTop.end(),
            [](const QRect* a, const QRect* b) { return a->top() < b->top(); });
  for (auto first = byTop.begin(); first != byTop.end();) {
    int top = (*first)->top();
    int bottom = (*first)->bottom();
    auto last = std::next(first);
    for (; last != byTop.end() && (*last)->top() <= bottom; ++last)
      bottom = std::max(bottom, (*last)->bottom());
    for (auto it = first; it != last; ++it) {
      (*it)->setTop(top);
      (*it)->setBottom(bottom);
    }
    first = last;
  }
}

// The outline of `bar` down to the pixel row `bottom` at most. A repaint of a bar's top, the part
// that moves, then fills only that part instead of the whole bar the clip cuts it to; the rows
// above a cut on a whole pixel come out as the whole bar's.
QPainterPath barPath(const QRectF& bar, int bottom) {
  // Rounded at the top only; a bar lower than the radius keeps its square bottom.
  const double radius = std::min<double>(SensorBarChart::kBarRadius, bar.height());
  // The cut stays below the rounding.
  const double cut = std::max(bottom, static_cast<int>(std::ceil(bar.top() + radius)));
  const double shownBottom = std::min(bar.bottom(), cut);
  QPainterPath path;
  path.moveTo(bar.left(), shownBottom);
  path.lineTo(bar.left(), bar.top() + radius);
  path.quadTo(bar.topLeft(), QPointF(bar.left() + radius, bar.top()));
  path.lineTo(bar.right() - radius, bar.top());
  path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + radius));
  path.lineTo(bar.right(), shownBottom);
  path.closeSubpath();
  return path;
}
}  // namespace

SensorBarChart::SensorBarChart(QWidget* parent)
    : QWidget(parent),
      heights_(new ValueTransition(
          std::vector<double>(kSensorChannelCount), kAnimationMs, [this] { updateMovedBars(); },
          this)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent);
  labels_.fill(valueLabel(0));
  shownLabelWidths_.fill(labels_[0].size().width());
}

const QStaticText& SensorBarChart::valueLabel(int value) {
  // Far more than the values of one scale; a bound for any other.
  constexpr qsizetype kMaxLaidOutLabels = 2048;
  auto found = laidOutLabels_.constFind(value);
  if (found != laidOutLabels_.constEnd()) return *found;
  if (laidOutLabels_.size() >= kMaxLaidOutLabels) laidOutLabels_.clear();
  QStaticText label(QString::number(value));
  label.setTextFormat(Qt::PlainText);
  label.prepare(QTransform(), font());
  return *laidOutLabels_.insert(value, label);
}

void SensorBarChart::setValues(const ChannelValues& values, Motion motion) {
  if (values == target_ && motion == Motion::animated) return;
  for (std::size_t channel = 0; channel < labels_.size(); ++channel) {
    if (values[channel] != target_[channel]) labels_[channel] = valueLabel(values[channel]);
  }
  target_ = values;
  std::vector<double> heights(values.begin(), values.end());
  if (motion == Motion::atOnce) {
    heights_->standAt(std::move(heights));
  } else {
    heights_->setTarget(std::move(heights));
  }
}

std::vector<double> SensorBarChart::drawnValues() const {
  return heights_->current();
}

QRect SensorBarChart::barArea(int channel, double height) const {
  return changedArea(channel, height, 0, labels_[static_cast<std::size_t>(channel)].size().width());
}

QRect SensorBarChart::changedArea(int channel, double from, double to, double labelWidth) const {
  const QRectF a = barRect(channel, from);
  const QRectF b = barRect(channel, to);
  // A label may stand taller than its line.
  const double labelHeight = std::max<double>(kValueLabelHeight, fontMetrics().height());
  const double top = std::min(a.top(), b.top()) - kValueLabelGap - labelHeight;
  // Below the lower top and its rounding, both bars are the same.
  const double bottom = std::min(a.bottom(), std::max(a.top(), b.top()) + kBarRadius);
  const double halfWidth = std::max(labelWidth / 2 + kLabelInkRoom, kBarWidth / 2.0);
  const double centre = a.center().x();
  return QRectF(QPointF(centre - halfWidth, top), QPointF(centre + halfWidth, bottom))
      .toAlignedRect()
      .adjusted(-kEdgeRoom, -kEdgeRoom, kEdgeRoom, kEdgeRoom);
}

void SensorBarChart::updateMovedBars() {
  const std::vector<double> heights = heights_->current();
  // A piece for each bar that moved or whose label changed, as narrow as its label or bar: the
  // strips between bars at about the same height are not repainted.
  std::vector<QRect> pieces;
  for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel) {
    const auto i = static_cast<std::size_t>(channel);
    if (heights[i] == shownHeights_[i] && target_[i] == shownValues_[i]) continue;
    const double labelWidth = labels_[i].size().width();
    pieces.push_back(changedArea(channel, shownHeights_[i], heights[i],
                                 std::max(labelWidth, shownLabelWidths_[i])));
    shownLabelWidths_[i] = labelWidth;
  }
  levelAtSameHeight(pieces);
  for (const QRect& piece : pieces)
    update(piece);
  shownHeights_ = heights;
  shownValues_ = target_;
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

void SensorBarChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    laidOutLabels_.clear();
    // The whole chart is painted again, each label as laid out in the new font.
    for (std::size_t channel = 0; channel < labels_.size(); ++channel) {
      labels_[channel] = valueLabel(target_[channel]);
      shownLabelWidths_[channel] = labels_[channel].size().width();
    }
  }
  QWidget::changeEvent(event);
}

void SensorBarChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  updateKeptImages();
  std::array<QRect, kSensorChannelCount> areas;
  for (std::size_t channel = 0; channel < areas.size(); ++channel)
    areas[channel] = barArea(static_cast<int>(channel), shownHeights_[channel]);
  // Only what is repainted, a rectangle at a time, each clipped to itself: a painter clipped to a
  // rectangle fills far faster than one clipped to the outline of a region, and the kept image is
  // copied instead of blended through that outline.
  for (const QRect& rectangle : event->region()) {
    painter.setClipRect(rectangle);
    copyKept(painter, axes_, rectangle);
    for (std::size_t channel = 0; channel < areas.size(); ++channel) {
      if (rectangle.intersects(areas[channel]))
        paintBar(painter, static_cast<int>(channel), rectangle.bottom() + 1);
    }
  }
}

void SensorBarChart::copyKept(QPainter& painter, const QPixmap& image, const QRect& area) const {
  const qreal ratio = image.devicePixelRatio();
  painter.drawPixmap(area, image, QRectF(area.topLeft() * ratio, QSizeF(area.size()) * ratio));
}

void SensorBarChart::updateKeptImages() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
  if (axes_.size() == pixels && axes_.devicePixelRatio() == ratio) return;
  axes_ = QPixmap(pixels);
  axes_.setDevicePixelRatio(ratio);
  // The card's colour: the chart covers what lies behind it.
  axes_.fill(theme::colors().surface);
  QPainter painter(&axes_);
  painter.setRenderHint(QPainter::Antialiasing);
  paintAxes(painter, plotArea());
  painter.end();
  fullBars_ = axes_.copy();
  painter.begin(&fullBars_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme::colors().primary);
  for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel) {
    const QRectF bar = barRect(channel, kChannelValueMax);
    painter.drawPath(barPath(bar, static_cast<int>(std::ceil(bar.bottom()))));
  }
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

void SensorBarChart::paintBar(QPainter& painter, int channel, int repaintedBottom) const {
  const theme::ColorScheme& c = theme::colors();
  const auto i = static_cast<std::size_t>(channel);
  const QRectF bar = barRect(channel, shownHeights_[i]);
  if (bar.height() > 0) {
    // The top with its rounding is drawn; below it, each row of a bar is that row of the full
    // bar, copied from the kept image.
    const int straightFrom =
        static_cast<int>(std::ceil(bar.top() + std::min<double>(kBarRadius, bar.height())));
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primary);
    painter.drawPath(barPath(bar, straightFrom));
    if (repaintedBottom > straightFrom) {
      copyKept(
          painter, fullBars_,
          QRect(QPoint(static_cast<int>(std::floor(bar.left())) - kEdgeRoom, straightFrom),
                QPoint(static_cast<int>(std::ceil(bar.right())) + kEdgeRoom, repaintedBottom - 1)));
    }
  }
  // Centred above the bar, its last line on the label's bottom edge.
  const QSizeF label = labels_[i].size();
  const double labelBottom = bar.top() - kValueLabelGap;
  painter.setPen(c.onSurface);
  painter.drawStaticText(
      QPointF(bar.center().x() - label.width() / 2, labelBottom - label.height()), labels_[i]);
}

}  // namespace vantrel
