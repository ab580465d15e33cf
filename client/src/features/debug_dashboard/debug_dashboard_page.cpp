/*
 * Builds the debug dashboard page. The header holds the polling controls, followed by a recording
 * card, a card of digital channel tiles, a card with a bar chart and value tiles, and an offset
 * history card. The value tiles show analog or normalised values. All data comes from the
 * DeviceSessionController. Each session change calls refresh while the page is visible, and
 * refresh redraws everything from the session's current sample and offset history. The page itself
 * keeps only the chosen value mode. retranslate sets the texts that depend on the language alone,
 * including the cached on/off labels that refresh puts on the digital tiles.
 */
#include "features/debug_dashboard/debug_dashboard_page.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/debug_dashboard/offset_line_chart.h"
#include "features/debug_dashboard/serial_protocol_doc_sheet.h"
#include "features/device_session/device_session_controller.h"
#include "features/device_session/sensor_channel_display.h"
#include "features/sensor_display/polling_controls.h"
#include "features/sensor_display/segmented_selector.h"
#include "features/sensor_display/sensor_bar_chart.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/frame_clock.h"
#include "shared/ui/page_column.h"
#include "shared/ui/page_header.h"
#include "shared/ui/section_card.h"
#include "shared/ui/sensor_channel_tile.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// A fixed height keeps the card from changing size when it switches between the empty text and the
// chart.
constexpr int kOffsetAreaHeight = 260;

// Pairs each polling control with its object name and translation key; designated initialisers
// must follow the member order.
PollingControlsNames pollingControlsNames() {
  return {
      .objectName = QStringLiteral("debug-dashboard-polling-controls"),
      .connectFirst = {QStringLiteral("debug-dashboard-connect-first"),
                       "debugDashboard.connectFirst"},
      .document = PollingControlName{QStringLiteral("debug-dashboard-doc-button"),
                                     "debugDashboard.serialDoc.button"},
      .interval = {QStringLiteral("debug-dashboard-interval"), "debugDashboard.polling.interval"},
      .stop = {QStringLiteral("debug-dashboard-stop-button"), "debugDashboard.polling.stop"},
      .start = {QStringLiteral("debug-dashboard-start-button"), "debugDashboard.polling.start"}};
}

// Eight tiles, channel 1 first, in a row that wraps when the card is narrow, on a card.
QWidget* tileRow(DebugDashboardPage::Tiles& tiles, const QString& objectNamePrefix) {
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row, theme::kSpaceS, theme::kSpaceS);
  flow->setContentsMargins(0, 0, 0, 0);
  // The page's tiles array is filled in place, so the page keeps pointers to tiles owned by the
  // returned row. Channels start at 1, so index 0 gets the prefix plus "1".
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const int channel = static_cast<int>(i) + 1;
    tiles[i] = new SensorChannelTile(channel, false, QString());
    tiles[i]->setObjectName(objectNamePrefix + QString::number(channel));
    tiles[i]->setBackdrop(theme::colors().surface);  // the card's colour
    flow->addWidget(tiles[i]);
  }
  return row;
}
}  // namespace

DebugDashboardPage::DebugDashboardPage(std::shared_ptr<DeviceSessionController> session,
                                       std::shared_ptr<SensorRecordingController> recording,
                                       RecordingFileChooser chooseRecordingFile,
                                       Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      scheduler_(scheduler),
      controls_(new PollingControls(session_, pollingControlsNames())),
      recordingCard_(new RecordingCard(std::move(recording), session_, scheduler,
                                       std::move(chooseRecordingFile))) {
  setObjectName(QStringLiteral("debug-dashboard-page"));
  // The header starts with empty texts; retranslate fills them at the end of the constructor.
  header_ = new PageHeader(QString(), QString(), controls_);
  // The panels must be built before the connections below, because modeSelector_ is only created
  // inside buildAnalogPanel.
  digitalPanel_ = buildDigitalPanel();
  analogPanel_ = buildAnalogPanel();
  offsetPanel_ = buildOffsetPanel();

  QVBoxLayout* column = addScrollingPageColumn(*this, theme::kSpaceXl - 4);
  column->addWidget(header_);
  column->addWidget(recordingCard_);
  column->addWidget(digitalPanel_);
  column->addWidget(analogPanel_);
  column->addWidget(offsetPanel_);
  column->addStretch(1);

  connect(controls_, &PollingControls::documentRequested, this, &DebugDashboardPage::openDocument);
  // Segment ids are SensorValueMode values cast to int, so the chosen id casts straight back to a
  // mode.
  connect(modeSelector_, &SegmentedSelector::segmentChosen, this,
          [this](int mode) { setMode(static_cast<SensorValueMode>(mode)); });
  // A hidden page follows no sample (a polled board sends one every few milliseconds); it shows
  // the newest when it is shown again.
  subscription_ = session_->subscribe([this] {
    if (isVisible()) refresh();
  });
  // retranslate runs before refresh because refresh reads onLabel_ and offLabel_, which only
  // retranslate sets.
  retranslate();
  refresh();
}

SectionCard* DebugDashboardPage::buildDigitalPanel() {
  // The card starts with an empty title; retranslate sets it.
  auto* card = new SectionCard(QString(), QString(), tileRow(digitalTiles_, "debug-digital-ch"));
  card->setObjectName(QStringLiteral("debug-dashboard-digital-panel"));
  return card;
}

QFrame* DebugDashboardPage::buildAnalogPanel() {
  analogTitle_ = new QLabel;
  analogTitle_->setFont(theme::font(theme::TextRole::cardTitle));
  analogTitle_->setWordWrap(true);
  modeSelector_ = new SegmentedSelector;
  modeSelector_->addSegment(static_cast<int>(SensorValueMode::analog),
                            QStringLiteral("debug-dashboard-mode-analog"));
  modeSelector_->addSegment(static_cast<int>(SensorValueMode::normal),
                            QStringLiteral("debug-dashboard-mode-normal"));
  barChart_ = new SensorBarChart;
  barChart_->setObjectName(QStringLiteral("debug-dashboard-bar-chart"));

  // A card like the others, but its title shares the first line with the mode selector.
  auto* card = new QFrame;
  card->setProperty("card", true);
  card->setObjectName(QStringLiteral("debug-dashboard-analog-panel"));
  auto* firstLine = new QHBoxLayout;
  firstLine->setSpacing(theme::kSpaceM);
  firstLine->addWidget(analogTitle_, 1);
  firstLine->addWidget(modeSelector_);
  auto* column = new QVBoxLayout(card);
  // The selector is taller than a title line; the card's top margin shrinks by the difference so
  // the title sits where the other cards have theirs.
  column->setContentsMargins(theme::kSpaceXl - 4, theme::kSpaceS + 2, theme::kSpaceXl - 4,
                             theme::kSpaceXl - 4);
  column->setSpacing(theme::kSpaceL);
  column->addLayout(firstLine);
  column->addWidget(barChart_);
  column->addWidget(tileRow(analogTiles_, "debug-analog-ch"));
  return card;
}

SectionCard* DebugDashboardPage::buildOffsetPanel() {
  offsetEmpty_ = new QLabel;
  offsetEmpty_->setObjectName(QStringLiteral("debug-dashboard-offset-empty"));
  offsetEmpty_->setAlignment(Qt::AlignCenter);
  offsetEmpty_->setWordWrap(true);
  offsetEmpty_->setProperty("role", QStringLiteral("description"));
  offsetChart_ = new OffsetLineChart;
  offsetChart_->setObjectName(QStringLiteral("debug-dashboard-offset-chart"));
  offsetArea_ = new QStackedWidget;
  // Both the empty text and the chart share this fixed height; refresh picks which one is shown.
  offsetArea_->setFixedHeight(kOffsetAreaHeight);
  offsetArea_->addWidget(offsetEmpty_);
  offsetArea_->addWidget(offsetChart_);
  auto* card = new SectionCard(QString(), QString(), offsetArea_);
  card->setObjectName(QStringLiteral("debug-dashboard-offset-panel"));
  return card;
}

// The mode is kept in the page's own state, not in the session, and takes effect at once through
// refresh.
void DebugDashboardPage::setMode(SensorValueMode mode) {
  state_.mode = mode;
  refresh();
}

bool DebugDashboardPage::showsOffsetChart() const {
  // True while the session has offset history, since refresh switches the stack on that alone.
  return offsetArea_->currentWidget() == offsetChart_;
}

// The texts that change only with the language; a refresh (up to 50 a second while polling)
// sets only what the session changed.
void DebugDashboardPage::retranslate() {
  header_->setTitle(uiTr("debugDashboard.title"));
  header_->setSubtitle(uiTr("debugDashboard.subtitle"));
  digitalPanel_->setTitle(uiTr("debugDashboard.digital.title"));
  onLabel_ = uiTr("debugDashboard.digital.on");
  offLabel_ = uiTr("debugDashboard.digital.off");
  analogTitle_->setText(uiTr("debugDashboard.analog.title"));
  modeSelector_->setSegmentText(static_cast<int>(SensorValueMode::analog),
                                uiTr("debugDashboard.analog.analog"));
  modeSelector_->setSegmentText(static_cast<int>(SensorValueMode::normal),
                                uiTr("debugDashboard.analog.normalized"));
  const QString valueLabel = uiTr("debugDashboard.analog.value");
  for (SensorChannelTile* tile : analogTiles_)
    tile->setLabel(valueLabel);
  offsetPanel_->setTitle(uiTr("debugDashboard.offset.title"));
  offsetEmpty_->setText(uiTr("debugDashboard.offset.empty"));
}

void DebugDashboardPage::refresh(Motion motion) {
  controls_->refresh();

  const std::optional<DeviceSensorSample>& sample = session_->sensorSample();
  // Each digital tile is lit and labelled from its channel's state, using the labels cached by
  // retranslate.
  const ChannelStates states = digitalChannelStates(sample);
  for (std::size_t i = 0; i < digitalTiles_.size(); ++i) {
    digitalTiles_[i]->setActive(states[i], motion);
    digitalTiles_[i]->setLabel(states[i] ? onLabel_ : offLabel_);
  }

  // The selection is set again on each refresh, so the selector always matches state_.mode.
  modeSelector_->setSelected(static_cast<int>(state_.mode));
  // Tile i shows values[i] as a plain number, from the same values as the bar chart.
  const ChannelValues values = selectedChannelValues(sample, state_.mode);
  barChart_->setValues(values, motion);
  for (std::size_t i = 0; i < analogTiles_.size(); ++i)
    analogTiles_[i]->setValue(QString::number(values[i]));

  const std::vector<DeviceOffsetPoint>& history = session_->offsetHistory();
  // With no history the message is shown. The chart is not cleared, and it gets fresh history
  // before it is shown again.
  if (history.empty()) {
    offsetArea_->setCurrentWidget(offsetEmpty_);
  } else {
    offsetChart_->setHistory(history, motion);
    offsetArea_->setCurrentWidget(offsetChart_);
  }
  // New data comes every frame while polling: the bars, the line and the tiles' colours move on
  // in the frame that shows it instead of a frame of their own.
  FrameClock::instance().stepNow();
}

SerialProtocolDocSheet* DebugDashboardPage::documentSheet() const {
  // Looks only among the window's direct children, and returns null when none of them is a
  // SerialProtocolDocSheet.
  return window()->findChild<SerialProtocolDocSheet*>(QString(), Qt::FindDirectChildrenOnly);
}

void DebugDashboardPage::openDocument() {
  showSerialProtocolDocSheet(this, scheduler_);
}

void DebugDashboardPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Hidden pages skip session refreshes, so showing the page brings it up to date, passing
  // Motion::atOnce for this catch-up.
  refresh(Motion::atOnce);
}

void DebugDashboardPage::changeEvent(QEvent* event) {
  // refresh follows retranslate so the digital tiles pick up the new on and off labels at once.
  if (event->type() == QEvent::LanguageChange) {
    retranslate();
    refresh();
  }
  QWidget::changeEvent(event);
}

}  // namespace vantrel
