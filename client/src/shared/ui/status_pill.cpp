/*
 * Implements a capsule status widget whose background, text and border colours come from a tone.
 * Through a ColorTransition they fade to the colours of a new tone. On each step, the transition's
 * callback restyles the icon and label text and repaints the capsule, so all three colours change
 * together. The size hints add the layout margins, the fixed icon width, the spacing and the
 * label's own hint, with a fixed height of 30. Clicks, Enter, Return and Space emit clicked only
 * after setClickable(true).
 */
#include "shared/ui/status_pill.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shared/ui/color_transition.h"
#include "shared/ui/elided_label.h"

namespace vantrel {

namespace {
constexpr int kHeight = 30;
constexpr int kIconSize = 16;

// The order is fixed as background, foreground, border. applyForeground, paintEvent and colors()
// read indices 0, 1 and 2.
QVector<QColor> asVector(const PillColors& colors) {
  return {colors.background, colors.foreground, colors.border};
}
}  // namespace

PillColors colorsForTone(const theme::ColorScheme& scheme, StatusPillTone tone) {
  switch (tone) {
    case StatusPillTone::success:
      return {scheme.primaryContainer, scheme.onPrimaryContainer,
              theme::withOpacity(scheme.primary, 0.24)};
    case StatusPillTone::warning:
      return {scheme.tertiaryContainer, scheme.onTertiaryContainer,
              theme::withOpacity(scheme.tertiary, 0.24)};
    case StatusPillTone::error:
      return {scheme.errorContainer, scheme.onErrorContainer,
              theme::withOpacity(scheme.error, 0.28)};
    case StatusPillTone::neutral:
      break;
  }
  return {theme::withOpacity(scheme.surfaceContainerHighest, 0.55), scheme.onSurfaceVariant,
          scheme.outlineVariant};
}

StatusPill::StatusPill(const QString& label, AppIcon icon, StatusPillTone tone, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      tone_(tone),
      iconLabel_(new QLabel(iconGlyph(icon), this)),
      label_(new ElidedLabel(label, this)),
      transition_(new ColorTransition(
          asVector(colorsForTone(theme::colors(), tone)),
          [this] {
            // Each fade step restyles the text before it repaints, so the text colour keeps pace
            // with the capsule's fill and border.
            applyForeground();
            update();
          },
          this)) {
  iconLabel_->setFont(iconFont(kIconSize));
  iconLabel_->setFixedSize(kIconSize, kIconSize);
  QFont labelFont = theme::font(theme::TextRole::label);
  labelFont.setWeight(QFont::DemiBold);
  label_->setFont(labelFont);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 0, 12, 0);
  layout->setSpacing(6);
  layout->addWidget(iconLabel_);
  // Stretch 1 gives the label any extra width and makes it the part that shrinks and is cut with
  // an ellipsis.
  layout->addWidget(label_, 1);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setToolTip(label);
  setAccessibleName(label);
  // Gives the text its starting colour, read from the transition's current colours.
  applyForeground();
}

void StatusPill::setLabel(const QString& label) {
  if (label == label_->text()) return;
  label_->setText(label);
  setToolTip(label);
  setAccessibleName(label);
  // The label's width feeds sizeHint, so the parent layout has to ask for it again.
  updateGeometry();
}

void StatusPill::setIcon(AppIcon icon) {
  if (icon == icon_) return;
  icon_ = icon;
  iconLabel_->setText(iconGlyph(icon));
}

void StatusPill::setTone(StatusPillTone tone) {
  tone_ = tone;
  transition_->setTarget(asVector(colorsForTone(theme::colors(), tone)));
}

QString StatusPill::label() const {
  return label_->text();
}

PillColors StatusPill::colors() const {
  const QVector<QColor>& target = transition_->target();
  return {target[0], target[1], target[2]};
}

QSize StatusPill::sizeHint() const {
  const QMargins m = layout()->contentsMargins();
  // For example, margins of 10 and 12, an icon of 16, spacing of 6 and a label hint of 80 give a
  // width of 124.
  return {m.left() + kIconSize + layout()->spacing() + label_->sizeHint().width() + m.right(),
          kHeight};
}

QSize StatusPill::minimumSizeHint() const {
  const QMargins m = layout()->contentsMargins();
  // Uses the label's minimum hint instead, so a layout can squeeze the pill down to its cut text.
  return {
      m.left() + kIconSize + layout()->spacing() + label_->minimumSizeHint().width() + m.right(),
      kHeight};
}

void StatusPill::applyForeground() {
  // A style sheet, not a palette: the application's style sheet would override a palette.
  const QString rule = QStringLiteral("color: %1; background: transparent;")
                           .arg(theme::css(transition_->current()[1]));
  iconLabel_->setStyleSheet(rule);
  label_->setStyleSheet(rule);
}

void StatusPill::setClickable(bool clickable) {
  clickable_ = clickable;
  setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
}

void StatusPill::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release inside the pill counts, so pressing and then dragging off cancels the click.
  if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
    emit clicked();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void StatusPill::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (clickable_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    emit clicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void StatusPill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QVector<QColor>& current = transition_->current();
  painter.setPen(QPen(current[2], 1));
  painter.setBrush(current[0]);
  // The half-pixel inset puts the 1 px border on whole pixels, and a radius of half the height
  // makes the ends full semicircles.
  const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}

}  // namespace vantrel
