#include "features/debug_dashboard/offset_line_chart.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

#include "features/debug_dashboard/offset_chart_window.h"
#include "shared/ui/theme.h"
#include "shared/ui/value_transition.h"

namespace vantrel {

namespace {
void styleAxis(QValueAxis* axis) {
  const theme::ColorScheme& c = theme::colors();
  const QColor grid = theme::withOpacity(c.outlineVariant, 0.45);
  axis->setGridLinePen(QPen(grid, 1));
  axis->setMinorGridLinePen(QPen(grid, 1));
  axis->setLinePen(QPen(c.outlineVariant, 1));
  axis->setLabelsColor(c.onSurfaceVariant);
  axis->setLabelsFont(theme::font(theme::TextRole::label));
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
}
double fraction(double value) {
  return value - static_cast<int>(value);
}
// Room around the plot that the line's pen may cover.
constexpr int kPenRoom = 2;
}  // namespace

OffsetChartParts buildOffsetChart(QChart& chart) {
  const theme::ColorScheme& c = theme::colors();
  chart.legend()->hide();
  chart.setBackgroundVisible(false);
  chart.setMargins(QMargins(0, 4, 8, 0));
  chart.setBackgroundRoundness(0);
  chart.setPlotAreaBackgroundVisible(true);
  chart.setPlotAreaBackgroundBrush(Qt::NoBrush);
  chart.setPlotAreaBackgroundPen(QPen(c.outlineVariant, 1));

  OffsetChartParts parts{new QLineSeries, new QValueAxis, new QValueAxis};
  parts.series->setPen(QPen(c.primary, 2));
  parts.series->setPointsVisible(false);
  chart.addSeries(parts.series);

  // Labels only at the window's ends (-5s, 0s) and at -511, 0 and 511; the minor ticks add the
  // grid lines in between.
  styleAxis(parts.timeAxis);
  parts.timeAxis->setRange(kOffsetChartMinSeconds, kOffsetChartMaxSeconds);
  parts.timeAxis->setTickInterval(kOffsetChartMaxSeconds - kOffsetChartMinSeconds);
  parts.timeAxis->setMinorTickCount(4);
  parts.timeAxis->setLabelFormat(QStringLiteral("%.0fs"));
  styleAxis(parts.offsetAxis);
  parts.offsetAxis->setRange(-kOffsetChartLimit, kOffsetChartLimit);
  parts.offsetAxis->setTickInterval(kOffsetChartLimit);
  parts.offsetAxis->setMinorTickCount(1);
  parts.offsetAxis->setLabelFormat(QStringLiteral("%d"));
  chart.addAxis(parts.timeAxis, Qt::AlignBottom);
  chart.addAxis(parts.offsetAxis, Qt::AlignLeft);
  parts.series->attachAxis(parts.timeAxis);
  parts.series->attachAxis(parts.offsetAxis);
  return parts;
}

OffsetLineChart::OffsetLineChart(QWidget* parent)
    : QWidget(parent),
      // The scene owns the chart, the chart its series and axes.
      chart_(new QChart),
      parts_(buildOffsetChart(*chart_)),
      offsets_(new ValueTransition(
          {}, kAnimationMs, [this] { updatePlot(); }, this)) {
  scene_.addItem(chart_);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The kept frame covers the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QChart& OffsetLineChart::laidOutChart() const {
  if (chart_->size() != QSizeF(size())) chart_->resize(size());
  chart_->layout()->activate();
  return *chart_;
}

QRectF OffsetLineChart::plotArea() const {
  return laidOutChart().plotArea();
}

void OffsetLineChart::resizeEvent(QResizeEvent* event) {
  laidOutChart();
  QWidget::resizeEvent(event);
}

void OffsetLineChart::setHistory(std::span<const DeviceOffsetPoint> history, Motion motion) {
  const bool wasMoving = offsets_->isMoving();
  if (const std::optional<std::size_t> dropped = droppedBefore(history)) {
    // The history slid on: only the points that left and the new ones are worked on.
    const std::size_t kept = times_.size() - *dropped;
    const bool nothingNew = *dropped == 0 && kept == history.size();
    if (nothingNew && motion == Motion::animated) return;
    if (!nothingNew) {
      times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(*dropped));
      std::vector<double> added;
      added.reserve(history.size() - kept);
      for (const DeviceOffsetPoint& point : history.subspan(kept)) {
        times_.push_back(point.timeMs());
        added.push_back(offsetChartValue(point.offset()));
      }
      offsets_->slide(*dropped, added);
    }
  } else {
    rebuild(history);
  }
  if (motion == Motion::atOnce) {
    offsets_->standAt(offsets_->target());  // which draws it
    return;
  }
  // While a move goes on, its next step draws the change.
  if (wasMoving && offsets_->isMoving()) return;
  updatePlot();
}

std::optional<std::size_t> OffsetLineChart::droppedBefore(
    std::span<const DeviceOffsetPoint> history) const {
  if (times_.empty()) return 0;
  if (history.empty()) return std::nullopt;
  const auto first = std::find(times_.begin(), times_.end(), history.front().timeMs());
  if (first == times_.end()) return std::nullopt;
  const auto dropped = static_cast<std::size_t>(first - times_.begin());
  const std::size_t kept = times_.size() - dropped;
  if (kept > history.size()) return std::nullopt;
  const std::vector<double>& offsets = offsets_->target();
  for (std::size_t i = 0; i < kept; ++i) {
    if (history[i].timeMs() != times_[dropped + i] ||
        offsetChartValue(history[i].offset()) != offsets[dropped + i]) {
      return std::nullopt;
    }
  }
  return dropped;
}

// A history that did not slide on from the plotted one: the points it still holds keep moving
// from where they are drawn, new ones start from the newest one drawn.
void OffsetLineChart::rebuild(std::span<const DeviceOffsetPoint> history) {
  const std::vector<double> drawn = offsets_->current();
  std::vector<double> from;
  std::vector<double> to;
  std::vector<std::int64_t> times;
  from.reserve(history.size());
  to.reserve(history.size());
  times.reserve(history.size());
  std::size_t known = 0;
  for (const DeviceOffsetPoint& point : history) {
    const std::int64_t time = point.timeMs();
    const double offset = offsetChartValue(point.offset());
    while (known < times_.size() && times_[known] < time)
      ++known;
    if (known < times_.size() && times_[known] == time) {
      from.push_back(drawn[known++]);  // a point already drawn moves on from where it is
    } else {
      from.push_back(drawn.empty() ? offset : drawn.back());  // a new one from the newest drawn
    }
    to.push_back(offset);
    times.push_back(time);
  }
  times_ = std::move(times);
  if (to != offsets_->target()) offsets_->start(std::move(from), std::move(to));
}

void OffsetLineChart::updatePlot() {
  update(plotArea().toAlignedRect().adjusted(-kPenRoom, -kPenRoom, kPenRoom, kPenRoom));
}

QList<QPointF> OffsetLineChart::asPoints(const std::vector<double>& offsets) const {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(times_.size()));
  for (std::size_t i = 0; i < times_.size() && i < offsets.size(); ++i)
    points.append(QPointF(offsetChartSeconds(times_[i], times_.back()), offsets[i]));
  return points;
}

QList<QPointF> OffsetLineChart::points() const {
  return asPoints(offsets_->target());
}

QList<QPointF> OffsetLineChart::drawnPoints() const {
  return asPoints(offsets_->current());
}

const QPixmap& OffsetLineChart::frameImage() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
  if (frame_.size() == pixels && frame_.devicePixelRatio() == ratio) return frame_;
  frame_ = QPixmap(pixels);
  frame_.setDevicePixelRatio(ratio);
  // The card's colour: the chart covers what lies behind it.
  frame_.fill(theme::colors().surface);
  QPainter painter(&frame_);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(size()));
  scene_.render(&painter, area, laidOutChart().geometry());
  return frame_;
}

void OffsetLineChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(QPoint(0, 0), frameImage());
  painter.setRenderHint(QPainter::Antialiasing);
  paintLine(painter, drawnPoints());
}

// The line as the chart draws a line series: in the plot's coordinates, clipped to the plot
// widened by up to half a pixel so that a line along an edge shows, one segment at a time.
void OffsetLineChart::paintLine(QPainter& painter, const QList<QPointF>& points) const {
  if (points.size() < 2) return;
  const QRectF plot = plotArea();
  const double width = plot.width();
  const double height = plot.height();
  const double minSeconds = parts_.timeAxis->min();
  const double minOffset = parts_.offsetAxis->min();
  const double perSecond = width / (parts_.timeAxis->max() - minSeconds);
  const double perOffset = height / (parts_.offsetAxis->max() - minOffset);
  QList<QPointF> placed;
  placed.reserve(points.size());
  for (const QPointF& point : points)
    placed.append(QPointF((point.x() - minSeconds) * perSecond,
                          (point.y() - minOffset) * -perOffset + height));

  const double left = fraction(plot.left());
  const double top = fraction(plot.top());
  QRectF clip(0, 0, width, height);
  clip.adjust(-left, -top, std::max(left, fraction(width + 0.5)),
              std::max(top, fraction(height + 0.5)));

  painter.save();
  painter.translate(plot.topLeft());
  painter.setClipRect(clip);
  painter.setPen(parts_.series->pen());
  for (qsizetype i = 1; i < placed.size(); ++i)
    painter.drawLine(placed[i - 1], placed[i]);
  painter.restore();
}

}  // namespace vantrel
