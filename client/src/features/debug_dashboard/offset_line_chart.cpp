#include "features/debug_dashboard/offset_line_chart.h"

#include <QEasingCurve>
#include <QLineSeries>
#include <QValueAxis>

#include "features/debug_dashboard/offset_chart_window.h"
#include "shared/ui/theme.h"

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
}  // namespace

OffsetLineChart::OffsetLineChart(QWidget* parent)
    // The view owns the chart it is made with; a chart set later would orphan the first one.
    : QChartView(new QChart, parent),
      series_(new QLineSeries),
      timeAxis_(new QValueAxis),
      offsetAxis_(new QValueAxis) {
  const theme::ColorScheme& c = theme::colors();
  QChart* chart = this->chart();
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setMargins(QMargins(0, 4, 8, 0));
  chart->setBackgroundRoundness(0);
  chart->setPlotAreaBackgroundVisible(true);
  chart->setPlotAreaBackgroundBrush(Qt::NoBrush);
  chart->setPlotAreaBackgroundPen(QPen(c.outlineVariant, 1));
  chart->setAnimationOptions(QChart::SeriesAnimations);
  chart->setAnimationDuration(kAnimationMs);
  chart->setAnimationEasingCurve(QEasingCurve::Linear);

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
  QList<QPointF> points;
  for (const OffsetChartPoint& point : offsetChartPoints(history))
    points.append(QPointF(point.x, point.y));
  series_->replace(points);
}

QList<QPointF> OffsetLineChart::points() const {
  return series_->points();
}

}  // namespace vantrel
