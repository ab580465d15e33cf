#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "features/debug_dashboard/offset_line_chart.h"
#include "shared/ui/theme.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

constexpr int kHeight = 260;

// A widget on a card-coloured backdrop, as the dashboard shows the chart.
class Backdrop {
 public:
  Backdrop(QWidget* content, int width) {
    window_.setAutoFillBackground(true);
    QPalette palette = window_.palette();
    palette.setColor(QPalette::Window, theme::colors().surface);
    window_.setPalette(palette);
    auto* column = new QVBoxLayout(&window_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    window_.resize(width, kHeight);
    window_.show();
    // Lets the chart lay out its axes and labels (posted layout requests).
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
  }
  QImage picture() { return window_.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

 private:
  QWidget window_;
};

// The same points drawn by the chart library's own line series on the same chart.
QImage libraryDrawing(const QList<QPointF>& points, int width) {
  auto* view = new QChartView(new QChart);
  const OffsetChartParts parts = buildOffsetChart(*view->chart());
  parts.series->replace(points);
  view->setRenderHint(QPainter::Antialiasing);
  view->setFrameShape(QFrame::NoFrame);
  view->setStyleSheet(QStringLiteral("background: transparent"));
  Backdrop backdrop(view, width);
  return backdrop.picture();
}

std::vector<DeviceOffsetPoint> history(int count, int stepMs, int (*offsetAt)(int)) {
  std::vector<DeviceOffsetPoint> points;
  for (int i = 0; i < count; ++i)
    points.emplace_back(1'000'000 + static_cast<std::int64_t>(i) * stepMs, offsetAt(i));
  return points;
}

struct DrawingCase {
  const char* name;
  int width;
  std::vector<DeviceOffsetPoint> points;
};

class OffsetLineChartTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useLocale(AppLocale::en()); }
};

TEST_F(OffsetLineChartTest, DrawsTheLineWithThePixelsOfTheChartLibrarysOwnLineSeries) {
  const std::vector<DrawingCase> cases = {
      {"five seconds polled every 10 ms", 1100,
       history(500, 10, [](int i) { return static_cast<int>(400 * std::sin(i * 0.05)) + i % 7; })},
      {"along the top and bottom edges, clamped", 900,
       history(40, 125, [](int i) { return i < 20 ? 600 : -700; })},
      {"a few points, beyond the window", 1280,
       history(8, 900, [](int i) { return i * 97 - 300; })},
  };
  for (const DrawingCase& drawing : cases) {
    SCOPED_TRACE(drawing.name);
    auto* chart = new OffsetLineChart;
    chart->setHistory(drawing.points);
    Backdrop backdrop(chart, drawing.width);
    const QImage ours = backdrop.picture();
    const QImage theirs = libraryDrawing(chart->points(), drawing.width);
    const QImage frameAlone = libraryDrawing({}, drawing.width);
    const QImage ourFrameAlone = Backdrop(new OffsetLineChart, drawing.width).picture();
    ASSERT_EQ(ours.size(), theirs.size());
    int linePixels = 0;
    int lineDifferent = 0;
    int frameWorst = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        const QRgb mine = ours.pixel(x, y);
        const QRgb library = theirs.pixel(x, y);
        // Where the line covers the frame in part, it blends with the frame's own rounding.
        const bool sameFrame = ourFrameAlone.pixel(x, y) == frameAlone.pixel(x, y);
        if (library != frameAlone.pixel(x, y) && sameFrame) {
          ++linePixels;
          if (mine != library) ++lineDifferent;
        } else {
          frameWorst = std::max({frameWorst, std::abs(qRed(mine) - qRed(library)),
                                 std::abs(qGreen(mine) - qGreen(library)),
                                 std::abs(qBlue(mine) - qBlue(library))});
        }
      }
    }
    // The line exactly; the frame, kept as an image over the card, within the rounding of its
    // anti-aliased edges and texts.
    EXPECT_EQ(lineDifferent, 0);
    EXPECT_LE(frameWorst, 20);
    EXPECT_GT(linePixels, 100);  // the line is there at all
  }
}

// The points of the history within five seconds of its newest point, as the session keeps them.
std::vector<DeviceOffsetPoint> lastFiveSeconds(const std::vector<DeviceOffsetPoint>& samples,
                                               std::size_t newest) {
  std::vector<DeviceOffsetPoint> window;
  for (std::size_t i = 0; i <= newest; ++i) {
    if (samples[newest].timeMs() - samples[i].timeMs() <= 5000) window.push_back(samples[i]);
  }
  return window;
}

TEST_F(OffsetLineChartTest, FedAHistoryThatSlidesOnItPlotsWhatItPlotsGivenTheHistoryAtOnce) {
  // Ten seconds polled every 10 ms, offsets beyond the axis now and then.
  const std::vector<DeviceOffsetPoint> samples =
      history(1000, 10, [](int i) { return static_cast<int>(700 * std::sin(i * 0.013)) + i % 5; });
  OffsetLineChart fed;
  std::size_t newest = 0;
  // Refreshes every 20 ms (two new points), a refresh with nothing new, and a late one.
  for (const std::size_t added : {1, 2, 2, 0, 2, 9, 2, 2, 37, 2, 600, 2, 2, 0, 2, 300}) {
    newest = std::min(newest + added, samples.size() - 1);
    const std::vector<DeviceOffsetPoint> window = lastFiveSeconds(samples, newest);
    fed.setHistory(window);
    OffsetLineChart atOnce;
    atOnce.setHistory(window);
    ASSERT_EQ(fed.points(), atOnce.points()) << "newest " << newest;
    ASSERT_EQ(atOnce.drawnPoints(), atOnce.points());
    ASSERT_EQ(fed.drawnPoints().size(), fed.points().size());
  }
  EXPECT_EQ(fed.points().size(), 501);
}

TEST_F(OffsetLineChartTest, AHistoryThatStartsAfreshIsPlottedAsGiven) {
  OffsetLineChart chart;
  chart.setHistory(history(300, 10, [](int i) { return i; }));
  // The board reconnected: a new history, unrelated to the plotted one.
  const std::vector<DeviceOffsetPoint> fresh = {{5'000'000, 40}, {5'000'010, -41}};
  chart.setHistory(fresh);
  EXPECT_EQ(chart.points(), (QList<QPointF>{{-0.01, 40}, {0.0, -41}}));
  // A history whose points kept their times but not their offsets is no slide either.
  const std::vector<DeviceOffsetPoint> changed = {{5'000'000, 40}, {5'000'010, 90}};
  chart.setHistory(changed);
  EXPECT_EQ(chart.points(), (QList<QPointF>{{-0.01, 40}, {0.0, 90}}));
}

}  // namespace
}  // namespace vantrel
