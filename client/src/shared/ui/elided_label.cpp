/*
 * Draws a QLabel's text on one line, cut at the contents width with a trailing ellipsis, while
 * text() keeps the whole string. The size hint asks for the whole text, and the minimum lets a
 * layout shrink the label down to the ellipsis.
 */
#include "shared/ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace vantrel {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidedLabel::displayedText() const {
  // elidedText returns the text unchanged when it fits the contents width. Otherwise it cuts from
  // the right and appends an ellipsis, so this matches what paintEvent draws.
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  // Room for the ellipsis alone, so a layout may shrink the label as far as that.
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(QStringLiteral("…")) + 2, metrics.height()};
}

QSize ElidedLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The Disabled colour group is used when the widget is disabled, so the pen follows the enabled
  // state.
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  painter.setFont(font());
  // TextSingleLine draws any line break in the text as a space, keeping the label on one line.
  painter.drawText(contentsRect(), static_cast<int>(alignment() | Qt::TextSingleLine),
                   displayedText());
}

}  // namespace vantrel
