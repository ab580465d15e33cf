/*
 * Exercises SimulationPage against a simulated board on virtual time. The fixture plugs a steady
 * straight board at a 20 mm line position, then builds and shows the page; the helpers find
 * widgets by object name. Polling is driven through the page's buttons and checked through the hex
 * chunks written to the board and the sample the session holds. The tests cover the disconnected
 * state, the interval choices, how a sample fills the offset, lights, values, chart and 3D view,
 * and hidden pages. They also cover the value-mode selector, disconnection, board changes,
 * loading, the width breakpoint, the download link, a destroyed page and language changes.
 */
#include "features/simulation/simulation_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <memory>

#include "features/sensor_display/interval_drop_down.h"
#include "features/sensor_display/polling_controls.h"
#include "features/sensor_display/sensor_bar_chart.h"
#include "features/serial_protocol/standard_frame.h"
#include "features/simulation/simulation_side_panel.h"
#include "features/simulation/simulation_viewport_3d.h"
#include "features/simulation/simulation_viewport_card.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/page_header.h"
#include "shared/ui/sensor_channel_tile.h"
#include "shared/ui/status_pill.h"
#include "support/simulated_board_link.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

using testing::EventCounter;
using testing::steadyBoard;

// The sensor query as the session writes it.
const std::string kSensorQuery = formatSerialHex(encodeStandardFrame(1, Bytes{0x00}));

class SimulationPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::useLocale(AppLocale::en());
    // Paused, noise-free readings make every sample the same until the line position changes. At
    // 20 mm the tests expect a positive offset with some lights lit and some not.
    board.plug(steadyBoard(DeviceBoardType::straight, 0x42, 20.0));
    makePage();
  }
  void TearDown() override {
    page.reset();
    testing::flushDeletes();
  }

  void makePage() {
    // The callback counts requests to open the download page, which the caption test reads.
    page = std::make_unique<SimulationPage>(board.session, [this] { ++downloadsOpened; });
    page->resize(1100, 1400);
    page->show();
    // Lets the shown page lay itself out before tests read geometry or texts.
    QCoreApplication::processEvents();
  }

  template <typename T = QWidget>
  T* child(const QString& name) const {
    return page->findChild<T*>(name);
  }
  AppButton* button(const char* name) const { return child<AppButton>(QLatin1String(name)); }
  SensorChannelTile* tile(const char* prefix, int channel) const {
    // Tiles are named by prefix plus channel 1 to 8, for example simulation-value-3.
    return child<SensorChannelTile>(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(channel));
  }
  QString rawOffsetText() const {
    // The second QLabel under the raw-offset widget holds the shown value, which is "--" when
    // there is no sample.
    return child<QWidget>(QStringLiteral("simulation-raw-offset"))
        ->findChildren<QLabel*>()
        .at(1)
        ->text();
  }
  QLabel* waiting() const { return child<QLabel>(QStringLiteral("simulation-metrics-waiting")); }
  SimulationViewport3d* viewport() const { return page->viewportCard()->viewport(); }
  SensorBarChart* chart() const {
    return child<SensorBarChart>(QStringLiteral("simulation-bar-chart"));
  }
  std::array<int, 8> tileValues() const {
    std::array<int, 8> values{};
    for (int channel = 1; channel <= 8; ++channel) {
      // Each tile's last line is parsed as an int; QString::toInt gives 0 for text that is not a
      // number.
      values[channel - 1] = tile("simulation-value-", channel)->lines().last().toInt();
    }
    return values;
  }
  // Polls until a sample has arrived, then stops polling.
  const DeviceSensorSample& takeOneSample() {
    // 50 ms of virtual time lets the first query go out and its answer come back. Stopping
    // afterwards keeps later checks free of further writes.
    button("simulation-start-polling")->click();
    scheduler.advanceBy(std::chrono::milliseconds(50));
    button("simulation-stop-polling")->click();
    return *board.session->sensorSample();
  }

  VirtualScheduler scheduler;
  // Declared before the page, so the page, which uses the board's session, is destroyed first.
  testing::SimulatedBoardLink board{scheduler};
  std::unique_ptr<SimulationPage> page;
  int downloadsOpened = 0;
};

TEST_F(SimulationPageTest, WithoutABoardEverythingWaitsAndOnlyThePillSpeaks) {
  // An empty name matches any object, so this finds the page's PageHeader.
  auto* header = child<PageHeader>(QString());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->titleLabel()->text(), testing::text("simulation.title"));
  EXPECT_EQ(header->subtitleLabel()->text(), testing::text("simulation.subtitle"));

  auto* pill = child<StatusPill>(QStringLiteral("simulation-connect-first"));
  EXPECT_TRUE(pill->isVisible());
  EXPECT_EQ(pill->label(), testing::text("simulation.connectFirst"));
  EXPECT_EQ(pill->tone(), StatusPillTone::warning);
  EXPECT_EQ(pill->icon(), AppIcon::usbOff);
  // The interval is disabled without a board, yet it already shows the 200 ms default at a fixed
  // 176 px width.
  auto* interval = child<IntervalDropDown>(QStringLiteral("simulation-poll-interval"));
  EXPECT_FALSE(interval->isEnabled());
  EXPECT_EQ(interval->currentText(), QStringLiteral("200ms"));
  EXPECT_EQ(interval->width(), 176);
  EXPECT_EQ(interval->label(), testing::text("simulation.polling.interval"));
  // The protocol document belongs to the dashboard; this row has no button for it.
  auto* controls = child<PollingControls>(QStringLiteral("simulation-polling-controls"));
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->documentButton(), nullptr);
  // Only the start and stop buttons remain.
  EXPECT_EQ(controls->findChildren<AppButton*>().size(), 2);
  EXPECT_FALSE(button("simulation-stop-polling")->isEnabled());
  EXPECT_FALSE(button("simulation-start-polling")->isEnabled());
  EXPECT_EQ(button("simulation-start-polling")->caption()->label(),
            testing::text("simulation.polling.start"));

  EXPECT_EQ(waiting()->text(), testing::text("simulation.metrics.waiting"));
  // "--", zeroed tiles and a zeroed chart stand for "no sample".
  EXPECT_EQ(rawOffsetText(), QStringLiteral("--"));
  for (int channel = 1; channel <= 8; ++channel) {
    EXPECT_FALSE(tile("simulation-light-", channel)->isActive());
    EXPECT_EQ(tile("simulation-light-", channel)->lines(),
              (QStringList{QStringLiteral("CH%1").arg(channel),
                           testing::text("simulation.digital.off")}));
    EXPECT_FALSE(tile("simulation-value-", channel)->isActive());
  }
  EXPECT_EQ(tileValues(), (std::array<int, 8>{}));
  EXPECT_EQ(chart()->values(), (std::array<int, 8>{}));

  auto* prompt = child<QLabel>(QStringLiteral("simulation-connect-model-prompt"));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->text(), testing::text("simulation.viewport.connectToLoadModel"));
  EXPECT_EQ(viewport()->height(), SimulationViewportCard::kViewportHeight);
}

TEST_F(SimulationPageTest, PollingWritesTheSensorQueryAtTheChosenInterval) {
  board.connect();
  // Discards what connecting wrote, so only polling writes are counted from here.
  board.takeSent();
  EXPECT_FALSE(child<StatusPill>(QStringLiteral("simulation-connect-first"))->isVisible());
  auto* interval = child<QComboBox>(QStringLiteral("simulation-poll-interval"));
  EXPECT_TRUE(interval->isEnabled());
  ASSERT_EQ(interval->count(), 7);
  EXPECT_EQ(interval->itemText(0), QStringLiteral("10ms"));
  EXPECT_EQ(interval->itemText(6), QStringLiteral("1000ms"));

  interval->setCurrentIndex(interval->findText(QStringLiteral("50ms")));
  // setCurrentIndex does not emit activated, the signal for a user's choice, so the test emits it
  // to apply 50 ms.
  emit interval->activated(interval->currentIndex());
  EXPECT_EQ(board.session->sensorPollIntervalMs(), 50);
  EXPECT_TRUE(button("simulation-start-polling")->isEnabled());
  EXPECT_FALSE(button("simulation-stop-polling")->isEnabled());

  // The first query goes out at once, the next ones every 50 ms; the log has each once its
  // seven bytes have taken their 0.6 ms on the wire.
  button("simulation-start-polling")->click();
  EXPECT_FALSE(button("simulation-start-polling")->isEnabled());
  EXPECT_TRUE(button("simulation-stop-polling")->isEnabled());
  scheduler.advanceBy(std::chrono::milliseconds(1));
  EXPECT_EQ(board.takeSent(), std::vector<std::string>{kSensorQuery});
  // At 50 ms in total nothing new is logged. The second query starts at 50 ms and is logged at
  // 50.6 ms, so it shows only after the next 1 ms.
  scheduler.advanceBy(std::chrono::milliseconds(49));
  EXPECT_TRUE(board.takeSent().empty());
  scheduler.advanceBy(std::chrono::milliseconds(1));
  EXPECT_EQ(board.takeSent(), std::vector<std::string>{kSensorQuery});

  button("simulation-stop-polling")->click();
  // 500 ms after stopping, over several intervals, nothing more is written.
  scheduler.advanceBy(std::chrono::milliseconds(500));
  EXPECT_TRUE(board.takeSent().empty());
  EXPECT_TRUE(button("simulation-start-polling")->isEnabled());
}

TEST_F(SimulationPageTest, AnIntervalThatIsNoChoiceShowsAsTen) {
  board.connect();
  auto* interval = child<IntervalDropDown>(QStringLiteral("simulation-poll-interval"));
  // 1000 is one of the choices, so it shows as it is.
  board.session->setSensorPollInterval(1000);
  EXPECT_EQ(interval->currentText(), QStringLiteral("1000ms"));
  // The controller refuses intervals that are no choice, so the drop-down is handed one directly.
  for (const int foreign : {30, 0, 5000}) {
    // 30 lies between the choices, 0 below them and 5000 above them; each falls back to the first
    // item.
    interval->showInterval(foreign);
    EXPECT_EQ(interval->currentText(), QStringLiteral("10ms")) << foreign;
  }
  interval->showInterval(500);
  EXPECT_EQ(interval->currentText(), QStringLiteral("500ms"));
}

TEST_F(SimulationPageTest, ASampleShowsItsOffsetLightsAndAnalogValues) {
  board.connect();
  const DeviceSensorSample& sample = takeOneSample();
  EXPECT_GT(sample.offset(), 0);

  EXPECT_TRUE(waiting()->isHidden());
  EXPECT_EQ(rawOffsetText(), QString::number(sample.offset()));
  int lit = 0;
  for (int channel = 1; channel <= 8; ++channel) {
    const bool on = sample.digital()[channel - 1];
    lit += on ? 1 : 0;
    EXPECT_EQ(tile("simulation-light-", channel)->isActive(), on);
    EXPECT_EQ(tile("simulation-light-", channel)->lines().last(),
              testing::text(on ? "simulation.digital.on" : "simulation.digital.off"));
  }
  // Some lights are on and some off, so the tiles are checked in both states.
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, 8);
  // displayedChannelValues turns the raw analog readings into the numbers the tiles show; the
  // chart must hold the same numbers.
  EXPECT_EQ(tileValues(), displayedChannelValues(sample.analog()));
  EXPECT_EQ(chart()->values(), tileValues());
  EXPECT_EQ(tile("simulation-value-", 1)->lines().at(1), testing::text("simulation.bars.value"));
  // The car moves by simulationLateralCarOffset of the raw offset; here the positive offset gives
  // a negative car offset.
  EXPECT_DOUBLE_EQ(viewport()->parameters().carOffset, simulationLateralCarOffset(sample.offset()));
  EXPECT_LT(viewport()->parameters().carOffset, 0.0);
}

TEST_F(SimulationPageTest, AHiddenPageLeavesTheSamplesAloneAndShowsTheNewestWhenShown) {
  board.connect();
  const DeviceSensorSample first = takeOneSample();
  // While hidden, the page takes no new samples, so the offset and the car stay at the first
  // sample's values.
  page->hide();
  board.board->setLinePosition(-20.0);
  board.session->startSensorPolling();
  scheduler.advanceBy(std::chrono::milliseconds(50));
  board.session->stopSensorPolling();
  const DeviceSensorSample newest = *board.session->sensorSample();
  // Moving the line to -20 mm changes both the offset and the lights, so a stale display would be
  // seen.
  ASSERT_NE(newest.offset(), first.offset());
  ASSERT_NE(newest.digital(), first.digital());
  EXPECT_EQ(rawOffsetText(), QString::number(first.offset()));
  EXPECT_DOUBLE_EQ(viewport()->parameters().carOffset, simulationLateralCarOffset(first.offset()));

  page->show();
  // Showing the page applies the newest sample at once.
  EXPECT_EQ(rawOffsetText(), QString::number(newest.offset()));
  EXPECT_DOUBLE_EQ(viewport()->parameters().carOffset, simulationLateralCarOffset(newest.offset()));
  EXPECT_EQ(tileValues(), displayedChannelValues(newest.analog()));
  // Drawn as they are at once, not moving there from what was shown before the page was hidden.
  const std::array<int, 8> values = displayedChannelValues(newest.analog());
  EXPECT_EQ(chart()->drawnValues(), std::vector<double>(values.begin(), values.end()));
  for (int channel = 1; channel <= 8; ++channel) {
    const SensorChannelTile* light = tile("simulation-light-", channel);
    EXPECT_EQ(light->isActive(), newest.digital()[static_cast<std::size_t>(channel - 1)]);
    // The lights, too, draw their final colours straight away.
    EXPECT_EQ(light->drawnColors(), light->colors()) << channel;
  }
}

TEST_F(SimulationPageTest, ANewRawOffsetRepaintsTheValueAloneNotTheCardBehindIt) {
  board.connect();
  button("simulation-start-polling")->click();
  scheduler.advanceBy(std::chrono::milliseconds(50));
  // The first sample lays the page out anew (the waiting line goes), one layout after another up
  // to the page; that settles first.
  for (int pass = 0; pass < 10; ++pass)
    QCoreApplication::processEvents();
  auto* metrics = child<QWidget>(QStringLiteral("simulation-metrics-card"));
  QWidget* value = child<MetricValue>(QStringLiteral("simulation-raw-offset"))->valueWidget();
  // Counting starts after the layout has settled, so only paints caused by the new offset are
  // counted.
  EventCounter valuePaints(*value, QEvent::Paint);
  EventCounter cardPaints(*metrics, QEvent::Paint);
  const QString before = rawOffsetText();

  // Nearer the line: another offset.
  board.board->setLinePosition(12.0);
  // 500 ms is longer than the 200 ms default interval, so at least one sample reads the moved
  // line.
  scheduler.advanceBy(std::chrono::milliseconds(500));
  QCoreApplication::processEvents();
  ASSERT_NE(rawOffsetText(), before);
  EXPECT_GT(valuePaints.count, 0);
  // The card behind the value gets no paint event; the new offset repaints only the value widget.
  EXPECT_EQ(cardPaints.count, 0);
}

TEST_F(SimulationPageTest, TheSelectorSwitchesTheValuesAtOnceAndANewPageStartsAnalog) {
  board.connect();
  const DeviceSensorSample sample = takeOneSample();
  board.takeSent();
  // Analog and normalized values differ, so the switch can be seen in the tiles.
  ASSERT_NE(sample.analog(), sample.normalized());

  auto* normalized = child<QPushButton>(QStringLiteral("simulation-bars-normalized"));
  auto* analog = child<QPushButton>(QStringLiteral("simulation-bars-analog"));
  EXPECT_TRUE(analog->isChecked());
  EXPECT_EQ(normalized->text(), testing::text("simulation.bars.normalized"));
  normalized->click();
  EXPECT_EQ(page->valueMode(), SensorValueMode::normal);
  EXPECT_TRUE(normalized->isChecked());
  EXPECT_FALSE(analog->isChecked());
  EXPECT_EQ(tileValues(), displayedChannelValues(sample.normalized()));
  EXPECT_EQ(chart()->values(), tileValues());
  // Switching the mode reuses the held sample and writes nothing to the board.
  EXPECT_TRUE(board.takeSent().empty());

  analog->click();
  EXPECT_EQ(tileValues(), displayedChannelValues(sample.analog()));
  normalized->click();

  // The mode is not kept across pages: a new page starts in analog even though normalized was
  // chosen last.
  page.reset();
  makePage();
  EXPECT_EQ(page->valueMode(), SensorValueMode::analog);
  EXPECT_EQ(tileValues(), displayedChannelValues(sample.analog()));
}

TEST_F(SimulationPageTest, ADisconnectionDropsTheSampleAndAsksToConnect) {
  board.connect();
  takeOneSample();
  button("simulation-start-polling")->click();
  // Disconnects while polling runs, after a sample has been shown.
  board.disconnect();
  EXPECT_TRUE(child<StatusPill>(QStringLiteral("simulation-connect-first"))->isVisible());
  EXPECT_FALSE(button("simulation-start-polling")->isEnabled());
  EXPECT_FALSE(button("simulation-stop-polling")->isEnabled());
  EXPECT_EQ(waiting()->text(), testing::text("simulation.metrics.waiting"));
  EXPECT_FALSE(waiting()->isHidden());
  EXPECT_EQ(rawOffsetText(), QStringLiteral("--"));
  EXPECT_EQ(tileValues(), (std::array<int, 8>{}));
  EXPECT_FALSE(tile("simulation-light-", 4)->isActive());
  // The car goes back to 0 and no model stays loaded.
  EXPECT_EQ(viewport()->parameters().carOffset, 0.0);
  EXPECT_EQ(viewport()->modelName(), std::nullopt);
}

TEST_F(SimulationPageTest, AnotherBoardTypeReplacesTheViewportAndTheSameBoardKeepsIt) {
  board.connect();
  // A QPointer turns null once its viewport is deleted, which is how a replacement is detected.
  QPointer<SimulationViewport3d> straight = viewport();
  EXPECT_EQ(straight->modelName(), "3D_PCB1_2026-11-10");
  takeOneSample();
  // A sample alone keeps the same viewport.
  EXPECT_EQ(viewport(), straight.data());

  board.disconnect();
  // Disconnecting replaces the straight board's viewport with another one.
  QPointer<SimulationViewport3d> none = viewport();
  EXPECT_TRUE(straight.isNull());
  board.plug(steadyBoard(DeviceBoardType::curved, 0x42));
  board.connect();
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(viewport()->modelName(), "3D_PCB1_2026-11-11");

  // Same type, other hardware version: also a new view.
  QPointer<SimulationViewport3d> curved = viewport();
  board.disconnect();
  board.plug(steadyBoard(DeviceBoardType::curved, 0x28));
  board.connect();
  EXPECT_TRUE(curved.isNull());
  // The new viewport carries the new hardware version but loads the same model name as before.
  EXPECT_EQ(viewport()->parameters().hardwareVersion, 0x28);
  EXPECT_EQ(viewport()->modelName(), "3D_PCB1_2026-11-11");
}

TEST_F(SimulationPageTest, BeforeTheIdentityArrivesTheViewSaysItIsLoading) {
  // With a 400 ms answer delay and no settle time, the session is connected but has no identity
  // yet.
  board.board->faults().answerDelay = std::chrono::milliseconds(400);
  board.connectAndSettle(std::chrono::milliseconds(0));
  ASSERT_TRUE(board.session->isConnected());
  ASSERT_FALSE(board.session->deviceInfo().has_value());
  auto* prompt = child<QLabel>(QStringLiteral("simulation-connect-model-prompt"));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->text(), testing::text("simulation.viewport.loading"));
  // Once the delayed answer has arrived, the straight board's model is loaded.
  scheduler.advanceBy(std::chrono::milliseconds(1000));
  EXPECT_EQ(viewport()->modelName(), "3D_PCB1_2026-11-10");
}

TEST_F(SimulationPageTest, NarrowPagesStackTheViewAboveTheSidePanel) {
  const struct {
    int width;
    bool sideBySide;
  } cases[] = {{1400, true}, {980 + 48, true}, {979 + 48, false}, {700, false}};
  for (const auto& c : cases) {
    page->resize(c.width, 1400);
    QCoreApplication::processEvents();
    // activate applies the layout at the new width before the geometry is read.
    page->layout()->activate();
    QCoreApplication::processEvents();
    SCOPED_TRACE(c.width);
    EXPECT_EQ(page->sideBySide(), c.sideBySide);
    const QRect card = page->viewportCard()->geometry();
    const QRect panel = page->sidePanel()->geometry();
    if (c.sideBySide) {
      EXPECT_EQ(card.top(), panel.top());
      EXPECT_LT(card.right(), panel.left());
      // Side by side, the card is about 1.5 times as wide as the panel.
      EXPECT_NEAR(card.width() * 2.0 / panel.width(), 3.0, 0.1);
    } else {
      EXPECT_LT(card.bottom(), panel.top());
      EXPECT_EQ(card.width(), panel.width());
    }
  }
}

TEST_F(SimulationPageTest, TheCaptionLinksToTheDownloadPage) {
  auto* caption = child<QLabel>(QStringLiteral("simulation-model-caption"));
  const QString text = caption->text();
  // The caption is HTML: the escaped description, then a link to simulation-model-download, then
  // the escaped suffix.
  EXPECT_TRUE(text.startsWith(testing::text("simulation.viewport.description").toHtmlEscaped()));
  EXPECT_TRUE(text.contains(QStringLiteral("href=\"simulation-model-download\"")));
  EXPECT_TRUE(text.contains(testing::text("simulation.viewport.downloadModel")));
  EXPECT_TRUE(text.endsWith(testing::text("simulation.viewport.downloadSuffix").toHtmlEscaped()));
  emit caption->linkActivated(QStringLiteral("simulation-model-download"));
  EXPECT_EQ(downloadsOpened, 1);
  // Only that link target opens the download page.
  emit caption->linkActivated(QStringLiteral("elsewhere"));
  EXPECT_EQ(downloadsOpened, 1);
}

TEST_F(SimulationPageTest, APageThatIsGoneHearsNothingMore) {
  board.connect();
  button("simulation-start-polling")->click();
  // The page goes while polling runs; the session keeps polling and receiving samples without it.
  page.reset();
  testing::flushDeletes();
  scheduler.advanceBy(std::chrono::milliseconds(1000));
  EXPECT_TRUE(board.session->sensorSample().has_value());
  board.disconnect();
}

TEST_F(SimulationPageTest, TextsFollowTheLanguage) {
  // Each locale is applied and then sent to the page as a LanguageChange event.
  for (const AppLocale& locale : AppLocale::values()) {
    testing::useLocale(locale);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page.get(), &change);
    SCOPED_TRACE(locale.code());
    EXPECT_EQ(child<PageHeader>(QString())->titleLabel()->text(),
              testing::text("simulation.title"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("simulation-bars-analog"))->text(),
              testing::text("simulation.bars.analog"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("simulation-connect-model-prompt"))->text(),
              testing::text("simulation.viewport.connectToLoadModel"));
    // Texts a refresh picks by the data, looked up once per language.
    EXPECT_EQ(waiting()->text(), testing::text("simulation.metrics.waiting"));
    EXPECT_EQ(tile("simulation-light-", 1)->lines().last(),
              testing::text("simulation.digital.off"));
  }
  // Leaves the locale English again.
  testing::useLocale(AppLocale::en());
}

}  // namespace
}  // namespace vantrel
