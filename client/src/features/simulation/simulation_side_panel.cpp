/*
 * Builds the column beside the 3D view as three stacked cards: the raw offset as a MetricValue, a
 * row of eight digital light tiles, and a bars card with its own title line holding the
 * analog/normalized selector, the bar chart and a row of eight value tiles. retranslate must run
 * before the texts show: it sets the fixed texts and caches the waiting and on/off texts, which
 * refresh then picks between, so before it runs they are empty. Choosing a segment only calls the
 * callback given at construction; the shown selection changes when a later refresh passes the mode
 * back in.
 */
#include "features/simulation/simulation_side_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "features/sensor_display/segmented_selector.h"
#include "features/sensor_display/sensor_bar_chart.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/section_card.h"
#include "shared/ui/sensor_channel_tile.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

// Shown as the raw offset when the values carry none.
const QString kNoValue = QStringLiteral("--");

// A value on a card that paints the card's colour under itself: a new value, many a second,
// repaints the value alone, not the card, the page and the window behind it.
class CardValueLabel : public QLabel {
 public:
  // WA_OpaquePaintEvent tells Qt this label covers every pixel it repaints, so the card under it
  // is not repainted first; paintEvent keeps that promise by filling the area.
  CardValueLabel() { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  bool event(QEvent* event) override {
    // The base handles the event first, so the attribute is set again after a polish has cleared
    // it, not before.
    const bool handled = QLabel::event(event);
    // Polishing with the style sheet, which makes labels on cards transparent, takes it away.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
      setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return handled;
  }
  void paintEvent(QPaintEvent* event) override {
    // Only the area being repainted is filled in the card colour before the base draws the text;
    // with the opaque attribute and no fill, old text would stay visible.
    QPainter(this).fillRect(event->rect(), theme::colors().surface);
    QLabel::paintEvent(event);
  }
};

// Fills every slot of `tiles` with channels 1 to 8 and names each prefix plus channel, e.g.
// "simulation-light-3" for channel 3. The row is returned without a parent; adding it to a card or
// layout gives it one.
QWidget* tileRow(std::array<SensorChannelTile*, 8>& tiles, const char* namePrefix) {
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row, theme::kSpaceS, theme::kSpaceS);
  flow->setContentsMargins(0, 0, 0, 0);
  for (int channel = 1; channel <= 8; ++channel) {
    auto* tile = new SensorChannelTile(channel, false, QString());
    tile->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(namePrefix)).arg(channel));
    // Opaque in the card's colour, so a light that fades repaints itself alone, not the page.
    tile->setBackdrop(theme::colors().surface);
    // Channel 1 to 8 maps to slot 0 to 7.
    tiles[static_cast<std::size_t>(channel - 1)] = tile;
    flow->addWidget(tile);
  }
  return row;
}

}  // namespace

// The label sits directly above the value with no margins; the value label is a CardValueLabel, so
// its updates repaint only itself.
MetricValue::MetricValue(QWidget* parent)
    : QWidget(parent), label_(new QLabel), value_(new CardValueLabel) {
  QFont labelFont = theme::font(theme::TextRole::body);
  labelFont.setWeight(QFont::Medium);
  label_->setFont(labelFont);
  label_->setProperty("role", "description");
  QFont valueFont = theme::font(theme::TextRole::value);
  valueFont.setWeight(QFont::ExtraBold);
  value_->setFont(valueFont);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpaceXs);
  column->addWidget(label_);
  column->addWidget(value_);
}

void MetricValue::setLabel(const QString& label) {
  label_->setText(label);
}

void MetricValue::setValue(const QString& value) {
  // An unchanged text returns at once, with no measuring and no layout.
  if (value == value_->text()) return;
  value_->setText(value);
  // A new value comes many times a second. The value keeps the largest size it has needed, so
  // that a new one lays out the card and the page again only when it needs more room; the text
  // alone is measured, not the whole label, and each text once.
  const QSize needed = valueMeasure_(*value_, value);
  // The minimum size holds the last fixed size. Example: kept 40x20, the new text needs 52x20, so
  // the value is fixed at 52x20; a later text needing 10x20 keeps 52x20, so the value never
  // shrinks.
  const QSize kept = value_->minimumSize();
  if (needed.width() > kept.width() || needed.height() > kept.height()) {
    value_->setFixedSize(needed.expandedTo(kept));
  }
}

// Everything is built here with empty texts; retranslate fills them in.
SimulationSidePanel::SimulationSidePanel(std::function<void(SensorValueMode)> onModeChosen,
                                         QWidget* parent)
    : QWidget(parent),
      onModeChosen_(std::move(onModeChosen)),
      rawOffset_(new MetricValue),
      barsTitle_(new QLabel),
      modeSelector_(new SegmentedSelector),
      chart_(new SensorBarChart) {
  setObjectName(QStringLiteral("simulation-side-panel"));
  chart_->setObjectName(QStringLiteral("simulation-bar-chart"));
  rawOffset_->setObjectName(QStringLiteral("simulation-raw-offset"));
  metricsCard_ = new SectionCard(QString(), QString(), rawOffset_);
  metricsCard_->setObjectName(QStringLiteral("simulation-metrics-card"));
  metricsCard_->subtitleLabel()->setObjectName(QStringLiteral("simulation-metrics-waiting"));

  // tileRow stores the eight light tiles into digitalTiles_ as it makes them.
  digitalCard_ = new SectionCard(QString(), QString(), tileRow(digitalTiles_, "simulation-light-"));
  digitalCard_->setObjectName(QStringLiteral("simulation-digital-card"));

  // The bars card puts its selector on the title's line, so it draws its own title.
  barsTitle_->setFont(theme::font(theme::TextRole::cardTitle));
  barsTitle_->setWordWrap(true);
  // Each segment's id is the mode's enum value as an int; segmentChosen hands that int back, and
  // the lambda casts it back to the mode.
  modeSelector_->addSegment(static_cast<int>(SensorValueMode::analog),
                            QStringLiteral("simulation-bars-analog"));
  modeSelector_->addSegment(static_cast<int>(SensorValueMode::normal),
                            QStringLiteral("simulation-bars-normalized"));
  connect(modeSelector_, &SegmentedSelector::segmentChosen, this,
          [this](int mode) { onModeChosen_(static_cast<SensorValueMode>(mode)); });

  auto* barsContent = new QWidget;
  auto* barsColumn = new QVBoxLayout(barsContent);
  barsColumn->setContentsMargins(0, 0, 0, 0);
  barsColumn->setSpacing(theme::kSpaceM);
  auto* titleLine = new QHBoxLayout;
  titleLine->setSpacing(theme::kSpaceS);
  titleLine->addWidget(barsTitle_, 1);
  titleLine->addWidget(modeSelector_, 0, Qt::AlignRight | Qt::AlignVCenter);
  barsColumn->addLayout(titleLine);
  barsColumn->addWidget(chart_);
  barsColumn->addWidget(tileRow(valueTiles_, "simulation-value-"));
  barsCard_ = new SectionCard(QString(), QString(), barsContent);
  barsCard_->setObjectName(QStringLiteral("simulation-bars-card"));
  // The card's own title label stays hidden so that barsTitle_, on the selector's line, is the
  // only title.
  barsCard_->titleLabel()->hide();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpaceL);
  column->addWidget(metricsCard_);
  column->addWidget(digitalCard_);
  column->addWidget(barsCard_);
}

// Only the value tiles' shared label is set here; the digital tiles' labels depend on their state
// and change on the next refresh.
void SimulationSidePanel::retranslate() {
  waitingText_ = uiTr("simulation.metrics.waiting");
  lightOnText_ = uiTr("simulation.digital.on");
  lightOffText_ = uiTr("simulation.digital.off");
  metricsCard_->setTitle(uiTr("simulation.metrics.title"));
  rawOffset_->setLabel(uiTr("simulation.metrics.rawOffset"));
  digitalCard_->setTitle(uiTr("simulation.digital.title"));
  barsTitle_->setText(uiTr("simulation.bars.title"));
  modeSelector_->setSegmentText(static_cast<int>(SensorValueMode::analog),
                                uiTr("simulation.bars.analog"));
  modeSelector_->setSegmentText(static_cast<int>(SensorValueMode::normal),
                                uiTr("simulation.bars.normalized"));
  const QString valueLabel = uiTr("simulation.bars.value");
  for (SensorChannelTile* tile : valueTiles_)
    tile->setLabel(valueLabel);
}

void SimulationSidePanel::refresh(const SimulationPageValues& values, SensorValueMode mode,
                                  Motion motion) {
  // The waiting text shows only while there is no sample; an empty subtitle hides it.
  metricsCard_->setSubtitle(values.hasSample ? QString() : waitingText_);
  rawOffset_->setValue(values.rawOffset ? QString::number(*values.rawOffset) : kNoValue);

  // Tile i shows digital flag i; its label follows the same flag, using the texts cached by
  // retranslate.
  for (std::size_t i = 0; i < digitalTiles_.size(); ++i) {
    const bool on = values.digital[i];
    digitalTiles_[i]->setActive(on, motion);
    digitalTiles_[i]->setLabel(on ? lightOnText_ : lightOffText_);
  }

  // The selection follows the mode given, not the last click, so it stays where it was until the
  // owner passes the chosen mode back.
  modeSelector_->setSelected(static_cast<int>(mode));
  chart_->setValues(values.channelValues, motion);
  // Tile i shows channel value i as written by QString::number.
  for (std::size_t i = 0; i < valueTiles_.size(); ++i) {
    valueTiles_[i]->setValue(QString::number(values.channelValues[i]));
  }
}

}  // namespace vantrel
