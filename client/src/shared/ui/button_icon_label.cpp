/*
 * Lays out button captions and the buttons that carry them. ButtonIconLabel shows an icon glyph,
 * or a spinner in its place while busy, before an elided label, and lets mouse events through to
 * the button below. AppButton sizes itself from its caption plus margins and keeps tooltip and
 * accessible name equal to the label; IconButton is a fixed 40 by 40 glyph.
 */
#include "shared/ui/button_icon_label.h"

#include <QHBoxLayout>
#include <QVariant>

#include "shared/ui/elided_label.h"
#include "shared/ui/spinner.h"
#include "shared/ui/theme.h"

namespace vantrel {

namespace {
constexpr int kIconSize = 18;
}

ButtonIconLabel::ButtonIconLabel(AppIcon icon, const QString& label, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      iconLabel_(new QLabel(iconGlyph(icon), this)),
      spinner_(new Spinner(kIconSize - 2, this)),
      label_(new ElidedLabel(label, this)) {
  // Presses on the caption pass to the parent button, so they still click it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  iconLabel_->setFont(iconFont(kIconSize));
  iconLabel_->setFixedSize(kIconSize, kIconSize);
  iconLabel_->setAlignment(Qt::AlignCenter);
  QFont labelFont = theme::font(theme::TextRole::body);
  labelFont.setWeight(QFont::DemiBold);
  label_->setFont(labelFont);
  spinner_->hide();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(theme::kSpaceS);
  layout->addWidget(iconLabel_);
  layout->addWidget(spinner_);
  // Stretch 1 hands any spare width to the label, and with the icon fixed in size the label is the
  // part that shrinks.
  layout->addWidget(label_, 1);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ButtonIconLabel::setIcon(AppIcon icon) {
  if (icon == icon_) return;
  icon_ = icon;
  iconLabel_->setText(iconGlyph(icon));
}

void ButtonIconLabel::setLabel(const QString& label) {
  // An unchanged caption keeps the layouts above it valid.
  if (label == label_->text()) return;
  label_->setText(label);
  // The caption's needed width follows its text, so layouts above must ask again.
  updateGeometry();
}

void ButtonIconLabel::setIconVisible(bool visible) {
  iconVisible_ = visible;
  // The icon shows only when wanted and not busy; setBusy applies the same rule, so either order
  // of calls ends in the same state.
  iconLabel_->setVisible(visible && !busy_);
}

QString ButtonIconLabel::label() const {
  return label_->text();
}

void ButtonIconLabel::setBusy(bool busy) {
  busy_ = busy;
  iconLabel_->setVisible(iconVisible_ && !busy);
  // The spinner follows busy alone, so a dialog button with its icon hidden still shows progress.
  spinner_->setVisible(busy);
}

AppButton::AppButton(ButtonKind kind, AppIcon icon, const QString& label, QWidget* parent)
    : QPushButton(parent), caption_(new ButtonIconLabel(icon, label, this)) {
  // Indexed by the enum's value, so this array must follow ButtonKind's order; the property names
  // the kind for the theme's styling.
  static const char* const kKindNames[] = {"filled", "tonal", "outlined", "text"};
  setProperty("kind", QString::fromLatin1(kKindNames[static_cast<int>(kind)]));
  setCursor(Qt::PointingHandCursor);
  // Text buttons get kSpaceM a side, others 20 pixels, with 4 less on the left: a filled button
  // has 16 left and 20 right.
  const int side = kind == ButtonKind::text ? theme::kSpaceM : 20;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(side - 4, 0, side, 0);
  layout->addWidget(caption_, 0, Qt::AlignCenter);
  setToolTip(label);
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void AppButton::setCaption(AppIcon icon, const QString& label) {
  caption_->setIcon(icon);
  setLabel(label);
}

void AppButton::setLabel(const QString& label) {
  // Checked here before the caption does, so an unchanged label leaves tooltip, accessible name
  // and geometry alone.
  if (label == caption_->label()) return;
  caption_->setLabel(label);
  setToolTip(label);
  setAccessibleName(label);
  updateGeometry();
}

QSize AppButton::sizeHint() const {
  const QMargins m = layout()->contentsMargins();
  // Width is the caption's plus both margins: a 100-pixel caption on a filled button gives 100 +
  // 16 + 20 = 136; height is always 40.
  return {caption_->sizeHint().width() + m.left() + m.right(), 40};
}

QSize AppButton::minimumSizeHint() const {
  const QMargins m = layout()->contentsMargins();
  return {caption_->minimumSizeHint().width() + m.left() + m.right(), 40};
}

IconButton::IconButton(AppIcon icon, const QString& tooltip, QWidget* parent)
    : QPushButton(parent) {
  setProperty("kind", QStringLiteral("icon"));
  setCursor(Qt::PointingHandCursor);
  setFixedSize(40, 40);
  auto* glyph = new QLabel(iconGlyph(icon), this);
  glyph->setFont(iconFont(20));
  glyph->setAlignment(Qt::AlignCenter);
  // Like the caption, the glyph lets presses reach the button.
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(glyph);
  setToolTip(tooltip);
  setAccessibleName(tooltip);
}

}  // namespace vantrel
