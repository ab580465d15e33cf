#include "shared/ui/sensor_channel_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "shared/ui/color_transition.h"
#include "shared/ui/kept_layout_label.h"
#include "shared/ui/label_text_size.h"
#include "shared/ui/theme.h"

namespace vantrel {

namespace {
constexpr int kDotSize = 8;
constexpr int kPadding = 10;

QVector<QColor> tileColors(bool active) {
  const theme::ColorScheme& c = theme::colors();
  if (active) return {c.primaryContainer, c.primary, c.primary};
  return {c.surface, c.outlineVariant, c.outline};
}
}  // namespace

SensorChannelTile::SensorChannelTile(int channel, bool active, const QString& label,
                                     std::optional<QString> value, QWidget* parent)
    : QWidget(parent),
      channel_(channel),
      active_(active),
      heading_(new KeptLayoutLabel(QStringLiteral("CH%1").arg(channel), this)),
      label_(new KeptLayoutLabel(QString(), this)),
      value_(new QLabel(this)),
      transition_(new ColorTransition(
          tileColors(active), [this] { update(); }, this)) {
  setFixedWidth(kWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  heading_->setFont(theme::font(theme::TextRole::label));
  label_->setFont(theme::font(theme::TextRole::body));
  label_->setWordWrap(true);
  QFont valueFont = theme::font(theme::TextRole::value);
  valueFont.setPixelSize(20);
  value_->setFont(valueFont);
  // One line across the tile: a fixed size keeps a new value (many a second) from laying out the
  // tile, its row and the page again.
  QLabel sample(QStringLiteral("0"));
  sample.setFont(valueFont);
  value_->setFixedSize(kWidth - 2 * kPadding, sample.sizeHint().height());
  // The value lies well inside the tile's rounded fill, and paints the fill under itself (below):
  // a new value repaints the value alone, not the tile and the card behind it.
  value_->setAttribute(Qt::WA_OpaquePaintEvent);
  value_->installEventFilter(this);

  auto* headingRow = new QHBoxLayout;
  headingRow->setContentsMargins(kDotSize + 6, 0, 0, 0);  // room for the painted dot
  headingRow->addWidget(heading_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(theme::kSpaceXs);
  column->addLayout(headingRow);
  column->addWidget(label_);
  column->addWidget(value_);
  setLabel(label);
  setValue(std::move(value));
  updateDescription();
  QAccessible::installActivationObserver(this);
}

SensorChannelTile::~SensorChannelTile() {
  QAccessible::removeActivationObserver(this);
}

void SensorChannelTile::setActive(bool active, Motion motion) {
  // Refreshes set the same state many times a second.
  if (active == active_ && motion == Motion::animated) return;
  active_ = active;
  if (motion == Motion::atOnce) {
    transition_->standAt(tileColors(active));
  } else {
    transition_->setTarget(tileColors(active));
  }
}

void SensorChannelTile::setLabel(const QString& label) {
  // Refreshes set the same label many times a second; its height is worked out only for a new one.
  if (label == label_->text()) return;
  // A label of fixed size keeps a new text from laying out the tile, its row and the page again;
  // the size changes only when the text needs another height. The tile's height is fixed by its
  // size hint, which a wrapping label does not raise by itself: a label on two lines would overlap
  // the value and be cut off.
  label_->setText(label);
  if (label.isEmpty()) {
    label_->setMinimumSize(0, 0);
    label_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // Measured without the floor the label's own measure keeps at the height it has now.
    constexpr int width = kWidth - 2 * kPadding;
    label_->setFixedSize(width, labelTextSize(*label_, label, width).height());
  }
  linesChanged();
}

void SensorChannelTile::setValue(std::optional<QString> value) {
  if (value.has_value() == value_->isVisibleTo(this) && value.value_or(QString()) == value_->text())
    return;
  value_->setVisible(value.has_value());
  value_->setText(value.value_or(QString()));
  linesChanged();
}

void SensorChannelTile::setBackdrop(const QColor& color) {
  backdrop_ = color;
  setAttribute(Qt::WA_OpaquePaintEvent, color.isValid() && color.alpha() == 255);
  update();
}

QStringList SensorChannelTile::lines() const {
  QStringList result{heading_->text(), label_->text()};
  if (!value_->isHidden()) result << value_->text();
  return result;
}

QVector<QColor> SensorChannelTile::colors() const {
  return transition_->target();
}

QVector<QColor> SensorChannelTile::drawnColors() const {
  return transition_->current();
}

void SensorChannelTile::linesChanged() {
  descriptionStale_ = true;
  if (assistiveToolListens_) updateDescription();
}

void SensorChannelTile::accessibilityActiveChanged(bool active) {
  assistiveToolListens_ = active;
  updateDescription();
}

void SensorChannelTile::updateDescription() {
  if (!descriptionStale_) return;
  descriptionStale_ = false;
  QString text = QStringLiteral("CH%1 %2").arg(channel_).arg(label_->text());
  if (!value_->isHidden()) text += QLatin1Char(' ') + value_->text();
  setToolTip(text);
  setAccessibleName(text);
}

bool SensorChannelTile::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) updateDescription();
  return QWidget::event(event);
}

bool SensorChannelTile::eventFilter(QObject* watched, QEvent* event) {
  if (watched != value_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::Paint) {
    QPainter(value_).fillRect(static_cast<QPaintEvent*>(event)->rect(), transition_->current()[0]);
  } else if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
    // Both come after the style has polished the value; a style sheet that makes labels on cards
    // transparent takes the flag away.
    value_->setAttribute(Qt::WA_OpaquePaintEvent);
  }
  return QWidget::eventFilter(watched, event);
}

void SensorChannelTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (backdrop_.isValid()) painter.fillRect(rect(), backdrop_);
  painter.setRenderHint(QPainter::Antialiasing);
  const QVector<QColor>& c = transition_->current();
  painter.setPen(QPen(c[1], 1));
  painter.setBrush(c[0]);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::kTileRadius,
                          theme::kTileRadius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(c[2]);
  const QRect headingArea = heading_->geometry();
  painter.drawEllipse(
      QRectF(kPadding, headingArea.center().y() - kDotSize / 2.0 + 0.5, kDotSize, kDotSize));
}

}  // namespace vantrel
