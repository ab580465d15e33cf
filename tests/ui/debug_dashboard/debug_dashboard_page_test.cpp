/*
 * Checks the debug dashboard page against the fixture's simulated board on virtual time. The tests
 * cover the polling controls' enabled states, the interval drop-down and when sensor queries go
 * out. They also cover how one sample fills the digital tiles, analog tiles, bar chart and offset
 * chart, and what repainting, hiding, switching mode, disconnecting, closing the page and a
 * language change do. Query timing is read back from the serial log through sensorQueryTimes, so
 * tests clear the log before the span they measure. PaintedWidgets watches paint events
 * application-wide to name which of the page's widgets redraw.
 */
#include "features/debug_dashboard/debug_dashboard_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QSet>
#include <QTest>

#include "debug_dashboard_test_support.h"
#include "features/debug_dashboard/offset_line_chart.h"
#include "features/sensor_display/interval_drop_down.h"
#include "features/sensor_display/polling_controls.h"
#include "features/sensor_display/segmented_selector.h"
#include "features/sensor_display/sensor_bar_chart.h"
#include "features/shell/shell_destinations.h"
#include "features/shell/shell_pages.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/sensor_channel_tile.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

class DebugDashboardPageTest : public testing::DebugDashboardFixture {
 protected:
  PollingControls* controls() const { return page->pollingControls(); }

  // Collects each tile's second line, the on/off text of a digital tile; value() yields an empty
  // string for a tile with fewer lines.
  QStringList tileLabels(const DebugDashboardPage::Tiles& tiles) const {
    QStringList labels;
    for (const SensorChannelTile* tile : tiles)
      labels << tile->lines().value(1);
    return labels;
  }
  std::vector<bool> tilesActive() const {
    std::vector<bool> active;
    for (const SensorChannelTile* tile : page->digitalTiles())
      active.push_back(tile->isActive());
    return active;
  }
  // Parses each analog tile's third line; toInt gives 0 for text that is not a number, so tiles
  // with no sample compare equal to all-zero values.
  ChannelValues analogTileValues() const {
    ChannelValues values{};
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = page->analogTiles()[i]->lines().value(2).toInt();
    return values;
  }
  // What the page shows with no sample: all eight digital tiles off and inactive, zero analog
  // values and bars, and the empty label in place of the offset chart.
  void expectNoSampleShown() const {
    EXPECT_EQ(tileLabels(page->digitalTiles()),
              QStringList(8, testing::text("debugDashboard.digital.off")));
    EXPECT_EQ(tilesActive(), std::vector<bool>(8, false));
    EXPECT_EQ(analogTileValues(), ChannelValues{});
    EXPECT_EQ(page->barChart()->values(), ChannelValues{});
    EXPECT_FALSE(page->showsOffsetChart());
    EXPECT_EQ(page->offsetEmptyLabel()->text(), testing::text("debugDashboard.offset.empty"));
  }
  // setCurrentIndex does not emit activated, the signal for a user's choice, so it is emitted by
  // hand to make the page react as to a click on the entry.
  void choose(QComboBox* box, const QString& entry) {
    const int index = box->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
};

TEST_F(DebugDashboardPageTest, BeforeConnectingNothingIsShownAndOnlyTheDocumentCanBeOpened) {
  expectNoSampleShown();
  EXPECT_FALSE(controls()->connectFirstPill()->isHidden());
  EXPECT_EQ(controls()->connectFirstPill()->label(), testing::text("debugDashboard.connectFirst"));
  EXPECT_EQ(controls()->connectFirstPill()->tone(), StatusPillTone::warning);
  EXPECT_EQ(controls()->connectFirstPill()->icon(), AppIcon::usbOff);
  // The document button is the only control enabled before connecting.
  EXPECT_TRUE(controls()->documentButton()->isEnabled());
  EXPECT_FALSE(controls()->intervalDropDown()->isEnabled());
  EXPECT_FALSE(controls()->stopButton()->isEnabled());
  EXPECT_FALSE(controls()->startButton()->isEnabled());
  EXPECT_EQ(page->state().mode, SensorValueMode::analog);
}

TEST_F(DebugDashboardPageTest, TheDropDownListsTheSevenIntervalsAndShowsTheSessions) {
  connectBoard();
  QComboBox* box = controls()->intervalDropDown();
  QStringList entries;
  for (int i = 0; i < box->count(); ++i)
    entries << box->itemText(i);
  EXPECT_EQ(entries, (QStringList{"10ms", "20ms", "50ms", "100ms", "200ms", "500ms", "1000ms"}));
  // 200ms is the interval selected after connecting.
  EXPECT_EQ(box->currentText(), QStringLiteral("200ms"));
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(controls()->intervalDropDown()->label(),
            testing::text("debugDashboard.polling.interval"));
  // The drop-down keeps a fixed width of 176 px.
  EXPECT_EQ(box->width(), 176);
  EXPECT_TRUE(controls()->connectFirstPill()->isHidden());
  EXPECT_TRUE(controls()->startButton()->isEnabled());
  EXPECT_FALSE(controls()->stopButton()->isEnabled());
}

TEST_F(DebugDashboardPageTest, StartPollsAtOnceAndThenEveryIntervalUntilStopped) {
  connectBoard();
  const Duration start = scheduler.now();
  controls()->startButton()->click();
  EXPECT_TRUE(link->session->isPolling());
  EXPECT_FALSE(controls()->startButton()->isEnabled());
  EXPECT_TRUE(controls()->stopButton()->isEnabled());
  // Each query is logged once its seven bytes have left at 115200 baud (608 us).
  scheduler.advanceBy(1000ms + 608us);
  // Six queries fit in 1000 ms + 608 us: one at start, then at 200, 400, 600, 800 and 1000 ms,
  // each logged 608 us after it was sent.
  std::vector<Duration> expected;
  for (int k = 0; k <= 5; ++k)
    expected.push_back(start + k * 200ms + 608us);
  EXPECT_EQ(sensorQueryTimes(), expected);

  controls()->stopButton()->click();
  EXPECT_FALSE(link->session->isPolling());
  EXPECT_TRUE(controls()->startButton()->isEnabled());
  EXPECT_FALSE(controls()->stopButton()->isEnabled());
  scheduler.advanceBy(1000ms);
  // Nothing is sent once stopped.
  EXPECT_EQ(sensorQueryTimes().size(), 6u);
}

TEST_F(DebugDashboardPageTest, ChoosingAnIntervalWhilePollingRestartsAtTheNewPeriod) {
  connectBoard();
  controls()->startButton()->click();
  scheduler.advanceBy(100ms);
  // Clearing the log drops the queries sent at the old period, so only the restarted sequence is
  // measured.
  link->serial->clearLogs();
  const Duration chosen = scheduler.now();
  choose(controls()->intervalDropDown(), QStringLiteral("50ms"));
  EXPECT_EQ(link->session->sensorPollIntervalMs(), 50);
  EXPECT_EQ(controls()->intervalDropDown()->currentText(), QStringLiteral("50ms"));
  // At 50 ms the restart sends at once and then every 50 ms: at 0, 50, 100 and 150 ms, each logged
  // 608 us later.
  scheduler.advanceBy(150ms + 608us);
  EXPECT_EQ(sensorQueryTimes(),
            (std::vector<Duration>{chosen + 608us, chosen + 50ms + 608us, chosen + 100ms + 608us,
                                   chosen + 150ms + 608us}));
}

TEST_F(DebugDashboardPageTest, ChoosingAnIntervalWhileStoppedSendsNothing) {
  connectBoard();
  choose(controls()->intervalDropDown(), QStringLiteral("1000ms"));
  scheduler.advanceBy(2s);
  // The session stores the new interval even while stopped, without sending a query.
  EXPECT_EQ(link->session->sensorPollIntervalMs(), 1000);
  EXPECT_EQ(controls()->intervalDropDown()->currentText(), QStringLiteral("1000ms"));
  EXPECT_TRUE(sensorQueryTimes().empty());
}

TEST_F(DebugDashboardPageTest, ASampleLightsTheDigitalTilesAndFillsTheBarsAndTheChart) {
  connectBoard();
  controls()->startButton()->click();
  // 10 ms is enough for the first query's answer to arrive.
  scheduler.advanceBy(10ms);
  ASSERT_TRUE(link->session->sensorSample().has_value());
  const DeviceSensorSample sample = *link->session->sensorSample();
  // The line under the board covers some channels, not all.
  ASSERT_NE(sample.digital(), DeviceSensorSample::Flags{});
  ASSERT_NE(sample.digital(),
            (DeviceSensorSample::Flags{true, true, true, true, true, true, true, true}));
  const QString on = testing::text("debugDashboard.digital.on");
  const QString off = testing::text("debugDashboard.digital.off");
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(page->digitalTiles()[i]->isActive(), sample.digital()[i]);
    EXPECT_EQ(page->digitalTiles()[i]->lines(),
              (QStringList{QStringLiteral("CH%1").arg(i + 1), sample.digital()[i] ? on : off}));
    EXPECT_EQ(page->analogTiles()[i]->lines(),
              (QStringList{QStringLiteral("CH%1").arg(i + 1),
                           testing::text("debugDashboard.analog.value"),
                           QString::number(sample.analog()[i])}));
    // Analog tiles never light up, whatever their value.
    EXPECT_FALSE(page->analogTiles()[i]->isActive());
  }
  EXPECT_EQ(page->barChart()->values(), sample.analog());
  ASSERT_TRUE(page->showsOffsetChart());
  // The only point so far is the newest one: at the right edge.
  EXPECT_EQ(page->offsetChart()->points(),
            (QList<QPointF>{QPointF(0, std::clamp(sample.offset(), -511, 511))}));
}

// The page's widgets that get paint events, by name or class.
class PaintedWidgets : public QObject {
 public:
  // Filtering on the application instance sees every widget's paint events before delivery.
  explicit PaintedWidgets(const QWidget& page) : page_(page) {
    QApplication::instance()->installEventFilter(this);
  }
  QSet<QString> names;
  std::string list() const {
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted.join(QStringLiteral(", ")).toStdString();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only paint events on widgets are recorded; returning false in every case lets each event
    // through, so painting goes on as usual.
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    if (!page_.isAncestorOf(widget)) return false;
    // Named widgets are recorded by object name, the rest by class name, so one entry can stand
    // for several unnamed widgets of a class.
    names.insert(widget->objectName().isEmpty()
                     ? QString::fromLatin1(widget->metaObject()->className())
                     : widget->objectName());
    return false;
  }

 private:
  // Held by reference, so the page must outlive the filter.
  const QWidget& page_;
};

TEST_F(DebugDashboardPageTest, SamplesThatChangeNothingShownRepaintOnlyTheOffsetLineMovingOn) {
  // Tall enough to show the whole page, the line at its foot too.
  page->resize(1100, 1500);
  connectBoard();
  controls()->startButton()->click();
  scheduler.advanceBy(100ms);
  // Each call installs a fresh filter and steps virtual time in 10 ms ticks, processing events
  // after each so posted repaints are delivered and counted.
  const auto pollFor = [&](Duration span) {
    PaintedWidgets painted(*page);
    for (Duration passed{}; passed < span; passed += 10ms) {
      scheduler.advanceBy(10ms);
      QApplication::processEvents();
    }
    return painted.list();
  };
  // The board is still: every new sample is the one shown, only the line's points move left. The
  // bars and the tiles' colours move to the first sample on the frame clock's time, and then
  // stand.
  QTest::qWait(theme::kColorAnimationMs);
  // qWaitFor retries until a 20 ms span repaints only the offset chart, absorbing leftover
  // animation frames; after that, 300 ms of polling must repaint nothing else.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pollFor(20ms) == "debug-dashboard-offset-chart"; }));
  EXPECT_EQ(pollFor(300ms), "debug-dashboard-offset-chart");
}

TEST_F(DebugDashboardPageTest, AHiddenPageLeavesTheSamplesAloneAndShowsTheNewestWhenShown) {
  connectBoard();
  controls()->startButton()->click();
  scheduler.advanceBy(100ms);
  // A snapshot of what is shown before hiding.
  const ChannelValues shown = page->barChart()->values();
  const QList<QPointF> line = page->offsetChart()->points();
  const std::vector<bool> active = tilesActive();

  page->hide();
  // Moving the line changes every reading while the page is hidden.
  link->board->setLinePosition(9.0);
  scheduler.advanceBy(200ms);
  const DeviceSensorSample newest = *link->session->sensorSample();
  ASSERT_NE(newest.analog(), shown);
  ASSERT_NE(std::vector<bool>(newest.digital().begin(), newest.digital().end()), active);
  // The hidden page keeps showing the old bars and points.
  EXPECT_EQ(page->barChart()->values(), shown);
  EXPECT_EQ(page->offsetChart()->points(), line);

  // Showing the page catches up with the newest sample and the session's whole offset history.
  page->show();
  EXPECT_EQ(page->barChart()->values(), newest.analog());
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(page->digitalTiles()[i]->isActive(), newest.digital()[i]) << i;
  EXPECT_EQ(page->offsetChart()->points().size(),
            static_cast<qsizetype>(link->session->offsetHistory().size()));
  EXPECT_EQ(page->offsetChart()->points().last().y(), std::clamp(newest.offset(), -511, 511));
  // Drawn as they are at once, not moving there from what was shown before the page was hidden.
  const auto heights = [](const ChannelValues& values) {
    return std::vector<double>(values.begin(), values.end());
  };
  EXPECT_EQ(page->barChart()->drawnValues(), heights(newest.analog()));
  EXPECT_EQ(page->offsetChart()->drawnPoints(), page->offsetChart()->points());
  for (const SensorChannelTile* tile : page->digitalTiles())
    EXPECT_EQ(tile->drawnColors(), tile->colors()) << tile->channel();

  // The samples that follow move there as before.
  link->board->setLinePosition(-3.0);
  scheduler.advanceBy(200ms);
  ASSERT_NE(page->barChart()->values(), newest.analog());
  // Once shown again, a change animates: the drawn bars lag the new targets.
  EXPECT_NE(page->barChart()->drawnValues(), heights(page->barChart()->values()));
  EXPECT_NE(page->offsetChart()->drawnPoints(), page->offsetChart()->points());
}

TEST_F(DebugDashboardPageTest, SwitchingTheModeRedrawsAtOnceWithoutANewPoll) {
  connectBoard();
  controls()->startButton()->click();
  scheduler.advanceBy(10ms);
  controls()->stopButton()->click();
  link->serial->clearLogs();
  const DeviceSensorSample sample = *link->session->sensorSample();
  // Raw and normalized values must differ, or the mode switch would show no change.
  ASSERT_NE(sample.analog(), sample.normalized());

  // Mode segments are indexed by the enum's value.
  page->modeSelector()->segment(static_cast<int>(SensorValueMode::normal))->click();
  EXPECT_EQ(page->state().mode, SensorValueMode::normal);
  EXPECT_EQ(analogTileValues(), sample.normalized());
  EXPECT_EQ(page->barChart()->values(), sample.normalized());
  EXPECT_EQ(page->modeSelector()->selected(), static_cast<int>(SensorValueMode::normal));

  page->modeSelector()->segment(static_cast<int>(SensorValueMode::analog))->click();
  EXPECT_EQ(analogTileValues(), sample.analog());
  EXPECT_EQ(page->barChart()->values(), sample.analog());
  // The empty log proves the redraw used the stored sample without a new query.
  EXPECT_TRUE(link->serial->logs().empty());
}

TEST_F(DebugDashboardPageTest, ANewPageStartsWithTheRawValuesAgain) {
  // The mode belongs to the page; a new page starts in analog mode.
  page->setMode(SensorValueMode::normal);
  page = makePage();
  EXPECT_EQ(page->state().mode, SensorValueMode::analog);
  EXPECT_EQ(page->modeSelector()->selected(), static_cast<int>(SensorValueMode::analog));
}

TEST_F(DebugDashboardPageTest, TheChartKeepsFiveSecondsWithTheNewestPointAtTheRightEdge) {
  connectBoard();
  choose(controls()->intervalDropDown(), QStringLiteral("500ms"));
  controls()->startButton()->click();
  scheduler.advanceBy(7s);
  const QList<QPointF> points = page->offsetChart()->points();
  // Eleven polls fall into the last five seconds, including the one exactly 5 s old.
  ASSERT_EQ(points.size(), 11);
  for (int i = 0; i < points.size(); ++i)
    EXPECT_DOUBLE_EQ(points[i].x(), -5.0 + 0.5 * i) << i;

  // The wall clock is set back: the older points now lie "after" the newest and stay at the
  // right edge instead of leaving the chart.
  wallShiftMs = -1200;
  scheduler.advanceBy(500ms);
  const QList<QPointF> shifted = page->offsetChart()->points();
  ASSERT_FALSE(shifted.isEmpty());
  // The last poll's wall time is 500 − 1200 = 700 ms before the previous newest point T. Points at
  // T and T − 500 lie 0.7 s and 0.2 s after it, so their x is clamped to 0. The point at T − 1000
  // lies 0.3 s before it, giving -0.3.
  EXPECT_DOUBLE_EQ(shifted.back().x(), 0.0);
  EXPECT_DOUBLE_EQ(shifted[shifted.size() - 2].x(), 0.0);
  EXPECT_DOUBLE_EQ(shifted[shifted.size() - 3].x(), 0.0);
  EXPECT_DOUBLE_EQ(shifted[shifted.size() - 4].x(), -0.3);
}

TEST_F(DebugDashboardPageTest, ADisconnectionClearsTheDataAndDisablesThePolling) {
  connectBoard();
  controls()->startButton()->click();
  scheduler.advanceBy(500ms);
  ASSERT_TRUE(page->showsOffsetChart());
  link->board->pullCable();
  // The lost connection is noticed within 10 ms, and everything shown is cleared.
  scheduler.advanceBy(10ms);
  ASSERT_FALSE(link->session->isConnected());
  expectNoSampleShown();
  EXPECT_FALSE(controls()->startButton()->isEnabled());
  EXPECT_FALSE(controls()->stopButton()->isEnabled());
  EXPECT_FALSE(controls()->intervalDropDown()->isEnabled());
  // The document button stays usable without a board.
  EXPECT_TRUE(controls()->documentButton()->isEnabled());
  EXPECT_FALSE(controls()->connectFirstPill()->isHidden());
}

TEST_F(DebugDashboardPageTest, AClosedPageLeavesThePollingRunningWithoutTouchingIt) {
  connectBoard();
  controls()->startButton()->click();
  // With no page, polling keeps running: 1 s + 608 us at 200 ms hold six logged queries, and the
  // latest sample is kept.
  page.reset();
  scheduler.advanceBy(1s + 608us);
  EXPECT_TRUE(link->session->isPolling());
  EXPECT_EQ(sensorQueryTimes().size(), 6u);
  EXPECT_TRUE(link->session->sensorSample().has_value());
}

TEST_F(DebugDashboardPageTest, TheRealtimeDestinationShowsTheDashboard) {
  ShellPageContext context;
  context.sessionController = link->session;
  context.recordingController = recording;
  context.scheduler = &scheduler;
  // The destination page is built from a context carrying the session, the recording controller
  // and the scheduler, and is owned here through unique_ptr.
  std::unique_ptr<QWidget> shown(
      createDestinationPage(destination::kRealtime, false, context, nullptr));
  auto* dashboard = dynamic_cast<DebugDashboardPage*>(shown.get());
  // The realtime destination must be a DebugDashboardPage.
  ASSERT_NE(dashboard, nullptr);
  EXPECT_EQ(dashboard->objectName(), QStringLiteral("debug-dashboard-page"));
}

TEST_F(DebugDashboardPageTest, TextsFollowTheLanguage) {
  connectBoard();
  testing::useUiLanguage(AppLocale::zhCN());
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(page.get(), &change);
  // The start caption is checked as a fixed string to show that the texts switched to Chinese.
  EXPECT_EQ(controls()->startButton()->caption()->label(), QStringLiteral("开始采样"));
  EXPECT_EQ(page->modeSelector()->segment(static_cast<int>(SensorValueMode::normal))->text(),
            testing::text("debugDashboard.analog.normalized"));
  EXPECT_EQ(page->digitalTiles()[0]->lines().value(1), testing::text("debugDashboard.digital.off"));
  // The interval entries are the same in every language.
  EXPECT_EQ(controls()->intervalDropDown()->currentText(), QStringLiteral("200ms"));
}

}  // namespace
}  // namespace vantrel
