#include "features/debug_dashboard/offset_line_chart.h"

#include <QLineSeries>
#include <QValueAxis>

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
QList<QPointF> asPoints(const std::vector<double>& seconds, const std::vector<double>& offsets) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(seconds.size()));
  for (std::size_t i = 0; i < seconds.size() && i < offsets.size(); ++i)
    points.append(QPointF(seconds[i], offsets[i]));
  return points;
}
}  // namespace

OffsetLineChart::OffsetLineChart(QWidget* parent)
    // The view owns the chart it is made with; a chart set later would orphan the first one.
    : QChartView(new QChart, parent),
      series_(new QLineSeries),
      timeAxis_(new QValueAxis),
      offsetAxis_(new QValueAxis),
      offsets_(new ValueTransition(
          {}, kAnimationMs, [this] { draw(); }, this)) {
  const theme::ColorScheme& c = theme::colors();
  QChart* chart = this->chart();
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setMargins(QMargins(0, 4, 8, 0));
  chart->setBackgroundRoundness(0);
  chart->setPlotAreaBackgroundVisible(true);
  chart->setPlotAreaBackgroundBrush(Qt::NoBrush);
  chart->setPlotAreaBackgroundPen(QPen(c.outlineVariant, 1));

  series_->setPen(QPen(c.primary, 2));
  series_->setPointsVisible(false);
  chart->addSeries(series_);

  // Labels only at the window's ends (-5s, 0s) and at -511, 0 and 511; the minor ticks add the
  // grid lines in between.
  styleAxis(timeAxis_);
  timeAxis_->setRange(kOffsetChartMinSeconds, kOffsetChartMaxSeconds);
  timeAxis_->setTickInterval(kOffsetChartMaxSeconds - kOffsetChartMinSeconds);
  timeAxis_->setMinorTickCount(4);
  timeAxis_->setLabelFormat(QStringLiteral("%.0fs"));
  styleAxis(offsetAxis_);
  offsetAxis_->setRange(-kOffsetChartLimit, kOffsetChartLimit);
  offsetAxis_->setTickInterval(kOffsetChartLimit);
  offsetAxis_->setMinorTickCount(1);
  offsetAxis_->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(timeAxis_, Qt::AlignBottom);
  chart->addAxis(offsetAxis_, Qt::AlignLeft);
  series_->attachAxis(timeAxis_);
  series_->attachAxis(offsetAxis_);

  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  setStyleSheet(QStringLiteral("background: transparent"));
  setInteractive(false);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OffsetLineChart::setHistory(std::span<const DeviceOffsetPoint> history) {
  const std::vector<OffsetChartPoint> places = offsetChartPoints(history);
  const std::vector<double> drawn = offsets_->current();
  std::vector<double> from;
  std::vector<double> to;
  std::vector<double> seconds;
  std::vector<std::int64_t> times;
  std::size_t known = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::int64_t time = history[i].timeMs();
    const double offset = places[i].y;
    while (known < times_.size() && times_[known] < time)
      ++known;
    if (known < times_.size() && times_[known] == time) {
      from.push_back(drawn[known++]);  // a point already drawn moves on from where it is
    } else {
      from.push_back(drawn.empty() ? offset : drawn.back());  // a new one from the newest drawn
    }
    to.push_back(offset);
    seconds.push_back(places[i].x);
    times.push_back(time);
  }
  times_ = std::move(times);
  seconds_ = std::move(seconds);
  if (to == offsets_->target()) {
    draw();
    return;
  }
  offsets_->start(std::move(from), std::move(to));
  draw();
}

void OffsetLineChart::draw() {
  series_->replace(asPoints(seconds_, offsets_->current()));
}

QList<QPointF> OffsetLineChart::points() const {
  return asPoints(seconds_, offsets_->target());
}

QList<QPointF> OffsetLineChart::drawnPoints() const {
  return series_->points();
}

}  // namespace vantrel
