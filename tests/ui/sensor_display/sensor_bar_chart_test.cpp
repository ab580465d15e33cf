#include "features/sensor_display/sensor_bar_chart.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <vector>

#include "shared/ui/frame_clock.h"

#include "../ui_test_support.h"
#include "shared/ui/theme.h"

namespace vantrel {
namespace {

// The regions of the paint events a widget gets.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
  std::vector<QRegion> regions;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
};

class SensorBarChartTest : public ::testing::Test {
 protected:
  SensorBarChartTest() { chart.resize(600, SensorBarChart::kHeight); }

  // Shown with `values` once they are reached, and nothing left to paint.
  void showSettledAt(const ChannelValues& values) {
    chart.show();
    chart.setValues(values);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // The bars move on the clock's time, counted in milliseconds: a step within the move's first
    // millisecond moves nothing yet.
    QTest::qWait(SensorBarChart::kAnimationMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chartMoving(); }));
  }
  bool chartMoving() {
    // A step of a moving chart repaints it.
    PaintRecorder recorder(chart);
    FrameClock::instance().stepNow();
    QApplication::processEvents();
    return !recorder.regions.empty();
  }

  // The application exists before the first widget is made, also when this test runs alone.
  struct ApplicationFirst {
    ApplicationFirst() { testing::uiApplication(); }
  } application;
  SensorBarChart chart;
};

TEST_F(SensorBarChartTest, TheAxesAreDrawnOncePerSizeWhileTheBarsMove) {
  const QImage empty = chart.grab().toImage();
  const qint64 axes = chart.axesImageKey();
  chart.setValues({255, 200, 150, 100, 80, 60, 40, 20});
  const QImage filled = chart.grab().toImage();
  EXPECT_NE(filled, empty);
  EXPECT_EQ(chart.axesImageKey(), axes);

  chart.resize(700, SensorBarChart::kHeight);
  chart.grab();
  EXPECT_NE(chart.axesImageKey(), axes);
}

TEST_F(SensorBarChartTest, AStepRepaintsOnlyTheBarsThatMoveAndNothingWhenNoneDoes) {
  const ChannelValues values{100, 100, 100, 100, 100, 100, 100, 100};
  showSettledAt(values);
  PaintRecorder recorder(chart);

  // The same values again: nothing moves, nothing is painted.
  chart.setValues(values);
  FrameClock::instance().stepNow();
  QApplication::processEvents();
  EXPECT_TRUE(recorder.regions.empty());

  // One channel up: the step paints within that channel's column (and so do the clock's own steps
  // that a slow machine may take meanwhile).
  ChannelValues raised = values;
  raised[2] = 200;
  chart.setValues(raised);
  FrameClock::instance().stepNow();
  QApplication::processEvents();
  ASSERT_FALSE(recorder.regions.empty());
  QRegion paintedRegion;
  for (const QRegion& region : recorder.regions)
    paintedRegion += region;
  const QRect column = chart.barRect(2, 255).toAlignedRect();
  const QRect painted = paintedRegion.boundingRect();
  EXPECT_GE(painted.left(), column.center().x() - 31);
  EXPECT_LE(painted.right(), column.center().x() + 31);
  EXPECT_FALSE(painted.intersects(chart.barRect(1, 255).toAlignedRect()));
  EXPECT_FALSE(painted.intersects(chart.barRect(3, 255).toAlignedRect()));
}

TEST_F(SensorBarChartTest, EachMovedBarRepaintsAPieceAsWideAsItsLabelOrItsBar) {
  showSettledAt({100, 100, 100, 100, 100, 100, 100, 20});
  PaintRecorder recorder(chart);

  // Channels 1 to 3 rise a little, channel 8 falls near the bottom: a piece for each of them, the
  // bars 1 to 3 at about the same height included, and nothing between them repainted.
  chart.setValues({104, 108, 106, 100, 100, 100, 100, 12});
  FrameClock::instance().stepNow();
  QApplication::processEvents();
  ASSERT_FALSE(recorder.regions.empty());
  const QRegion& first = recorder.regions.front();
  // The column of a bar as wide as its widest label (the old or the new one) and a few pixels
  // of antialiased edge and rounding on each side.
  const auto column = [&](int channel) {
    const double centre = chart.barRect(channel, 0).center().x();
    const int halfWidth = chart.fontMetrics().horizontalAdvance(QStringLiteral("100")) / 2 + 4;
    return QRect(QPoint(qFloor(centre) - halfWidth, 0),
                 QPoint(qCeil(centre) + halfWidth, chart.height()));
  };
  const std::vector<int> moved = {0, 1, 2, 7};
  for (const QRect& rectangle : first) {
    EXPECT_TRUE(std::any_of(moved.begin(), moved.end(),
                            [&](int channel) { return column(channel).contains(rectangle); }))
        << rectangle.x() << "," << rectangle.y() << " " << rectangle.width() << "x"
        << rectangle.height();
  }
  for (const int channel : moved) {
    // The label, a few pixels above the bar, and the bar's top.
    const QRectF bar = chart.barRect(channel, chart.drawnValues()[std::size_t(channel)]);
    EXPECT_TRUE(first.contains(QPoint(qRound(bar.center().x()), qRound(bar.top()) - 12)))
        << channel;
    EXPECT_TRUE(first.contains(QPoint(qRound(bar.center().x()), qFloor(bar.top())))) << channel;
  }
  for (const int channel : {3, 4, 5, 6})
    EXPECT_FALSE(first.intersects(column(channel))) << channel;
}

TEST_F(SensorBarChartTest, RepaintingWhatMovedShowsThePictureOfAWholeRedraw) {
  showSettledAt({0, 255, 120, 121, 30, 200, 90, 255});
  // Several bars up and down by different amounts, a label that changes width, and bars that
  // stay: step by step until they have arrived, each frame repainting only what moved.
  chart.setValues({255, 0, 130, 119, 31, 200, 100, 5});
  QTest::qWait(SensorBarChart::kAnimationMs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !chartMoving(); }));
  const QImage onScreen = chart.screen()->grabWindow(chart.winId()).toImage();
  const QImage whole = chart.grab().toImage();
  EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32),
            whole.convertToFormat(QImage::Format_RGB32));
}

TEST_F(SensorBarChartTest, RepaintingPartOfABarShowsThatPartOfTheWholeBar) {
  showSettledAt({255, 3, 120, 121, 30, 200, 90, 1});
  const QImage whole = chart.grab().toImage();
  // Areas that end at the bar's top, in its rounding, just below it, half way down and below it.
  for (int channel = 0; channel < 8; ++channel) {
    const QRectF bar = chart.barRect(channel, chart.values()[static_cast<std::size_t>(channel)]);
    for (const double below : {0.0, 2.0, 5.0, bar.height() / 2, bar.height() + 10}) {
      const QRect area = QRectF(QPointF(bar.left() - 20, bar.top() - 30),
                                QPointF(bar.right() + 20, bar.top() + below))
                             .toAlignedRect();
      QImage part(whole.size(), whole.format());
      part.setDevicePixelRatio(whole.devicePixelRatio());
      part.fill(Qt::magenta);
      chart.render(&part, area.topLeft(), QRegion(area));
      EXPECT_EQ(part.copy(area), whole.copy(area)) << channel << " down to " << below;
    }
  }
}

TEST_F(SensorBarChartTest, EachBarIsFilledDownToTheAxisAndNothingBesideIt) {
  chart.setValues({255, 128, 40, 5, 0, 200, 90, 1}, Motion::atOnce);
  const QImage picture = chart.grab().toImage();
  const QColor bar = theme::colors().primary;
  const QColor card = theme::colors().surface;
  const int axis = qFloor(chart.plotArea().bottom());
  for (const int channel : {0, 1, 2, 5, 6}) {
    SCOPED_TRACE(channel);
    const QRectF drawn = chart.barRect(channel, chart.values()[std::size_t(channel)]);
    const int x = qRound(drawn.center().x());
    for (const double depth : {0.25, 0.5, 0.75})
      EXPECT_EQ(picture.pixelColor(x, qRound(drawn.top() + drawn.height() * depth)), bar) << depth;
    EXPECT_EQ(picture.pixelColor(x, axis - 1), bar);
    // Beside the bar, half way between it and the next one: the card.
    const int beside = qRound(drawn.right() + 6);
    EXPECT_EQ(picture.pixelColor(beside, qRound(drawn.top() + drawn.height() / 2)), card);
  }
}

TEST_F(SensorBarChartTest, PaintsTheWholeOfItselfSoNothingBehindItIsDrawnAgain) {
  EXPECT_TRUE(chart.testAttribute(Qt::WA_OpaquePaintEvent));
  chart.setValues({0, 0, 0, 0, 0, 0, 0, 0});
  const QImage picture = chart.grab().toImage();
  // The card's colour where there is neither axis nor bar.
  EXPECT_EQ(picture.pixelColor(picture.width() - 2, 2), theme::colors().surface);
}

}  // namespace
}  // namespace vantrel
