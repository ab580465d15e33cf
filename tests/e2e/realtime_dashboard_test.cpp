// The realtime dashboard on the simulated board: polling at each fast interval, what the bars and
// the offset line show while the samples stream in, stopping, coming back from another page, and
// the header after a disconnect.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "e2e/drawn_picture.h"
#include "e2e/running_program.h"
#include "features/sensor_display/interval_drop_down.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_destinations.h"
#include "features/simulation/simulation_side_panel.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/page_header.h"
#include "shared/ui/status_pill.h"

namespace vantrel::testing {
namespace {

// What a bar may differ from the values of the last moments: a pixel's rounding and its edge.
constexpr double kBarTolerance = 4;
// The moments a drawn bar may still be heading from: the animation's length and then some.
constexpr qint64 kRecentMs = 600;

class RealtimeDashboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
    ASSERT_TRUE(program.openDestination(destination::kRealtime));
    bars = program.waitForShown<SensorBarChart>(QStringLiteral("debug-dashboard-bar-chart"));
    ASSERT_NE(bars, nullptr);
  }

  AppButton* button(const char* name) const {
    return program.shown<AppButton>(QString::fromLatin1(name));
  }

  RunningProgram program{{"--demo"}};
  SensorBarChart* bars = nullptr;
};

// The values the bars were given, with when; old ones drop out.
struct TargetHistory {
  struct Entry {
    qint64 atMs;
    ChannelValues values;
  };
  void record(qint64 nowMs, const ChannelValues& values) {
    if (entries.empty() || entries.back().values != values) entries.push_back({nowMs, values});
    while (entries.size() > 1 && entries[1].atMs < nowMs - kRecentMs)
      entries.pop_front();
  }
  // How long before `nowMs` the values of `channel` began to take in `drawn`: how far the bar
  // trails the samples; none when not even the oldest of the last moments does.
  std::optional<qint64> trailMs(int channel, double drawn, qint64 nowMs) const {
    double low = kChannelValueMax;
    double high = 0;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      low = std::min<double>(low, entry->values[channel]);
      high = std::max<double>(high, entry->values[channel]);
      if (drawn >= low - kBarTolerance && drawn <= high + kBarTolerance)
        return std::max<qint64>(0, nowMs - entry->atMs);
    }
    return std::nullopt;
  }
  // Whether `drawn` lies within what `channel` showed in the last moments.
  bool covers(int channel, double drawn) const { return trailMs(channel, drawn, 0).has_value(); }
  std::deque<Entry> entries;
};

TEST_F(RealtimeDashboard, AtEveryFastIntervalTheBarsAndTheOffsetLineKeepUpWithTheSamples) {
  auto* interval = program.shown<IntervalDropDown>(QStringLiteral("debug-dashboard-interval"));
  ASSERT_NE(interval, nullptr);
  ASSERT_TRUE(program.click(button("debug-dashboard-start-button")));
  auto* chart =
      program.waitForShown<OffsetLineChart>(QStringLiteral("debug-dashboard-offset-chart"));
  ASSERT_NE(chart, nullptr);

  for (const int intervalMs : {10, 20, 50, 100}) {
    SCOPED_TRACE(intervalMs);
    ASSERT_TRUE(program.choose(interval, interval->findData(intervalMs)));
    QElapsedTimer clock;
    clock.start();
    TargetHistory targets;
    int changes = 0;
    int checks = 0;
    QString failure;
    // Watches the picture until the bars have been given twenty new values, once the first
    // animation has had its time.
    waitUntil([&] {
      const ChannelValues before =
          targets.entries.empty() ? ChannelValues{} : targets.entries.back().values;
      targets.record(clock.elapsed(), bars->values());
      if (targets.entries.back().values != before) ++changes;
      if (clock.elapsed() < kRecentMs) return false;
      ++checks;
      const QImage barImage = drawnImage(*bars);
      for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel) {
        const double drawn = drawnBarValue(*bars, barImage, channel);
        if (!targets.covers(channel, drawn)) {
          failure = QStringLiteral("bar %1 drawn at %2, labelled %3")
                        .arg(channel + 1)
                        .arg(drawn)
                        .arg(bars->values()[channel]);
          return true;
        }
      }
      const std::optional<DrawnSpan> line = drawnOffsetSpan(*chart, drawnImage(*chart));
      const double oldest = chart->points().isEmpty() ? 0 : chart->points().front().x();
      // The newest sample stands at the right edge and the line reaches back to the oldest.
      if (!line || line->toSeconds < -0.1 || line->fromSeconds > oldest + 0.2) {
        failure = line ? QStringLiteral("line drawn from %1 s to %2 s, history from %3 s")
                             .arg(line->fromSeconds)
                             .arg(line->toSeconds)
                             .arg(oldest)
                       : QStringLiteral("no line drawn");
        return true;
      }
      return changes >= 20;
    });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_GE(changes, 20);
    EXPECT_GT(checks, 0);
  }

  ASSERT_TRUE(program.click(button("debug-dashboard-stop-button")));
  EXPECT_TRUE(waitUntil([&] { return button("debug-dashboard-start-button")->isEnabled(); }));
  // Without new samples the bars settle exactly where their labels say.
  EXPECT_TRUE(waitUntil([&] {
    const QImage image = drawnImage(*bars);
    for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel) {
      if (std::abs(drawnBarValue(*bars, image, channel) - bars->values()[channel]) > 2)
        return false;
    }
    return true;
  }));
}

// Samples every 10 ms restart the bars' 150 ms animation long before it ends. Moving from what is
// drawn at that moment, a bar trails the samples by about one animation; moving from where the last
// animation step happened to leave it, by two and more (measured: nine in ten checks within about
// 220 ms with the first, 400 ms with the second).
TEST_F(RealtimeDashboard, AtTenMillisecondsTheDrawnBarsTrailTheSamplesByLessThanTwoAnimations) {
  ASSERT_TRUE(program.click(button("debug-dashboard-start-button")));
  auto* interval = program.shown<IntervalDropDown>(QStringLiteral("debug-dashboard-interval"));
  ASSERT_NE(interval, nullptr);
  ASSERT_TRUE(program.choose(interval, interval->findData(10)));
  QElapsedTimer clock;
  clock.start();
  TargetHistory targets;
  // How far each bar that was not drawn at its newest value trailed, in ms.
  std::vector<qint64> trails;
  waitUntil([&] {
    const qint64 now = clock.elapsed();
    targets.record(now, bars->values());
    if (now < kRecentMs) return false;
    const QImage image = drawnImage(*bars);
    for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel) {
      const std::optional<qint64> trail =
          targets.trailMs(channel, drawnBarValue(*bars, image, channel), now);
      if (!trail || *trail > 0) trails.push_back(trail.value_or(kRecentMs));
    }
    return now >= 3 * 1000 + kRecentMs;
  });
  ASSERT_GE(trails.size(), 100u);
  std::sort(trails.begin(), trails.end());
  const qint64 ninthDecile = trails[trails.size() * 9 / 10];
  EXPECT_LT(ninthDecile, 2 * SensorBarChart::kAnimationMs);
}

// Hands the widget of that type and name to `look` right after its first paint: its first frame,
// before it moves on. The widget may be made after the watch starts, as a page that is opened
// again makes its own.
template <typename Widget>
class FirstFrameWatch : public QObject {
 public:
  FirstFrameWatch(QString name, std::function<void(Widget&)> look)
      : name_(std::move(name)), look_(std::move(look)) {
    QApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (painted_ || event->type() != QEvent::Paint || watched->objectName() != name_) return false;
    if (auto* widget = qobject_cast<Widget*>(watched)) {
      painted_ = true;
      QMetaObject::invokeMethod(
          this,
          [this, widget = QPointer<Widget>(widget)] {
            if (widget) look_(*widget);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QString name_;
  std::function<void(Widget&)> look_;
  bool painted_ = false;
};

// Polling goes on while the 3D page is open and stops there; back on the dashboard, the first
// frame shows the bars and the offset line at the newest sample as it is, not on their way there.
TEST_F(RealtimeDashboard, BackFromAnotherPageTheFirstFrameShowsTheNewestSampleAsItIs) {
  // Tall enough to show the whole page, the offset line at its foot too, without scrolling.
  program.window().resize(1280, 1400);
  auto* interval = program.shown<IntervalDropDown>(QStringLiteral("debug-dashboard-interval"));
  ASSERT_NE(interval, nullptr);
  ASSERT_TRUE(program.choose(interval, interval->findData(200)));
  ASSERT_TRUE(program.click(button("debug-dashboard-start-button")));
  ASSERT_TRUE(waitUntil([&] { return bars->values() != ChannelValues{}; }));
  const ChannelValues left = bars->values();

  ASSERT_TRUE(program.openDestination(destination::kSimulation));
  auto* awayBars = program.waitForShown<SensorBarChart>(QStringLiteral("simulation-bar-chart"));
  auto* rawOffset = program.waitForShown<MetricValue>(QStringLiteral("simulation-raw-offset"));
  ASSERT_NE(awayBars, nullptr);
  ASSERT_NE(rawOffset, nullptr);
  const auto shownOffset = [rawOffset]() -> std::optional<int> {
    bool number = false;
    const int offset = rawOffset->valueWidget()->text().toInt(&number);
    return number ? std::optional(offset) : std::nullopt;
  };
  // The samples move on meanwhile. Polling stops right after the page showed a new one, long
  // before the next poll goes out (one every 200 ms): no answer is on its way that would come in
  // after the stop and be newer than what the page shows.
  std::set<int> offsetsShown;
  std::optional<int> lastShown = shownOffset();
  ASSERT_TRUE(waitUntil([&] {
    const std::optional<int> offset = shownOffset();
    const bool justShown = offset != lastShown;
    lastShown = offset;
    if (offset) offsetsShown.insert(*offset);
    return justShown && offsetsShown.size() >= 3 && awayBars->values() != left;
  }));
  ASSERT_TRUE(program.click(QStringLiteral("simulation-stop-polling")));
  ASSERT_TRUE(waitUntil([&] {
    const auto* start = program.shown<AppButton>(QStringLiteral("simulation-start-polling"));
    return start && start->isEnabled();
  }));
  const ChannelValues newest = awayBars->values();
  const std::optional<int> newestOffset = shownOffset();
  ASSERT_TRUE(newestOffset.has_value());

  struct FirstBars {
    ChannelValues labelled;
    std::vector<double> heights;
    std::vector<double> pixelHeights;
  };
  std::optional<FirstBars> firstBars;
  const FirstFrameWatch<SensorBarChart> barsWatch(
      QStringLiteral("debug-dashboard-bar-chart"), [&](SensorBarChart& chart) {
        const QImage image = drawnImage(chart);
        FirstBars seen{chart.values(), chart.drawnValues(), {}};
        for (int channel = 0; channel < static_cast<int>(kSensorChannelCount); ++channel)
          seen.pixelHeights.push_back(drawnBarValue(chart, image, channel));
        firstBars = seen;
      });
  struct FirstLine {
    QList<QPointF> points;
    QList<QPointF> drawn;
  };
  std::optional<FirstLine> firstLine;
  const FirstFrameWatch<OffsetLineChart> lineWatch(
      QStringLiteral("debug-dashboard-offset-chart"), [&](OffsetLineChart& chart) {
        firstLine = FirstLine{chart.points(), chart.drawnPoints()};
      });
  ASSERT_TRUE(program.openDestination(destination::kRealtime));
  ASSERT_TRUE(waitUntil([&] { return firstBars && firstLine; }))
      << "bars drawn: " << firstBars.has_value() << ", line drawn: " << firstLine.has_value();

  EXPECT_EQ(firstBars->labelled, newest);
  EXPECT_EQ(firstBars->heights, std::vector<double>(newest.begin(), newest.end()));
  for (std::size_t channel = 0; channel < kSensorChannelCount; ++channel) {
    EXPECT_NEAR(firstBars->pixelHeights[channel], newest[channel], kBarTolerance)
        << "bar " << channel + 1;
  }
  ASSERT_FALSE(firstLine->points.isEmpty());
  EXPECT_EQ(firstLine->points.last().y(), std::clamp(*newestOffset, -511, 511));
  EXPECT_EQ(firstLine->drawn, firstLine->points);
}

TEST_F(RealtimeDashboard, DisconnectingWhilePollingRearrangesTheHeaderAroundTheWarning) {
  // A window where the header's controls fit beside the title only while there is no warning.
  program.window().resize(1100, 720);
  ASSERT_TRUE(waitUntil([&] { return program.shell().currentPage()->width() < 1000; }));
  ASSERT_TRUE(program.click(button("debug-dashboard-start-button")));
  ASSERT_TRUE(waitUntil([&] { return bars->values() != ChannelValues{}; }));
  ASSERT_TRUE(program.click(QStringLiteral("connect-button")));  // Disconnect

  auto* header = program.shown<PageHeader>(QStringLiteral("page-header"));
  ASSERT_NE(header, nullptr);
  // Drawn whole: inside every parent up to the header, none of them cutting it off.
  const auto shownWhole = [header](const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
      if (!up->rect().contains(QRect(widget->mapTo(up, QPoint()), widget->size()))) return false;
      if (up == header) return true;
    }
    return false;
  };
  const auto within = [header](const QWidget* widget) {
    return QRect(widget->mapTo(header, QPoint()), widget->size());
  };
  QString failure;
  const bool arranged = waitUntil(
      [&] {
        const auto* warning =
            program.shown<StatusPill>(QStringLiteral("debug-dashboard-connect-first"));
        const auto* start = button("debug-dashboard-start-button");
        QLabel* subtitle = header->subtitleLabel();
        if (!warning || !start) {
          failure = QStringLiteral("no warning or no start button");
          return false;
        }
        if (!shownWhole(start) || within(warning).intersects(within(start))) {
          failure = QStringLiteral("the start button is cut off or under the warning");
          return false;
        }
        if (!shownWhole(subtitle) ||
            subtitle->height() < subtitle->heightForWidth(subtitle->width())) {
          failure = QStringLiteral("the subtitle is cut off");
          return false;
        }
        return true;
      },
      3s);
  EXPECT_TRUE(arranged) << failure.toStdString();
}

}  // namespace
}  // namespace vantrel::testing
