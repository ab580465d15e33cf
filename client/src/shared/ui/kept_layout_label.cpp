/*
 * Keeps one QTextLayout and the key it was built for (text, text area and alignment). paintEvent
 * builds the wanted key, lays the text out again only when it differs, and otherwise redraws the
 * kept lines. A font change drops the key in changeEvent, since the font is not part of it.
 * Horizontal and vertical alignment are applied at draw time, line by line, with clipping when the
 * lines leave the area.
 */
#include "shared/ui/kept_layout_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {
// The width a line gets when the text does not wrap, as QPainter gives it.
constexpr qreal kUnwrappedLineWidth = 0x01000000;

Qt::LayoutDirection directionOf(const QString& text) {
  // Both the text option and the visual alignment take the direction from here, so they agree.
  return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace

KeptLayoutLabel::KeptLayoutLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  // The cache keeps the layout's shaped text between draws, so repaints with an unchanged key
  // reuse it.
  layout_.setCacheEnabled(true);
}

void KeptLayoutLabel::changeEvent(QEvent* event) {
  // Clearing the key forces a new layout on the next paint.
  if (event->type() == QEvent::FontChange) laidOutFor_.reset();
  QLabel::changeEvent(event);
}

QRect KeptLayoutLabel::textArea(int alignment) const {
  QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  int indent = this->indent();
  // A negative indent with a frame means half the width of an 'x' less the margin. For example, an
  // 'x' of 8 px and a margin of 0 give 4.
  if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
  if (indent > 0) {
    // The indent applies only on the sides the alignment hugs.
    if (alignment & Qt::AlignLeft) area.setLeft(area.left() + indent);
    if (alignment & Qt::AlignRight) area.setRight(area.right() - indent);
    if (alignment & Qt::AlignTop) area.setTop(area.top() + indent);
    if (alignment & Qt::AlignBottom) area.setBottom(area.bottom() - indent);
  }
  return area;
}

void KeptLayoutLabel::layOut(const LaidOutFor& wanted) {
  laidOutFor_ = wanted;
  const QRect& area = wanted.area;

  // A line break starts a new line; a tab or carriage return is a space.
  QString shown = wanted.text;
  for (QChar& c : shown) {
    if (c == u'\n') {
      // A LineSeparator breaks the line inside one paragraph, so the layout keeps a single
      // paragraph.
      c = QChar::LineSeparator;
    } else if (c == u'\r' || c == u'\t') {
      c = u' ';
    }
  }
  layout_.setFont(QFont(font(), this));
  layout_.setText(shown);
  QTextOption option;
  option.setTextDirection(directionOf(wanted.text));
  // Only justification is left to the text option; the other horizontal alignments are applied per
  // line through lineLeft in paintEvent.
  option.setAlignment((wanted.alignment & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
  layout_.setTextOption(option);

  const bool wrap = wanted.alignment & Qt::TextWordWrap;
  const qreal lineWidth = wrap ? std::max(0, area.width()) : kUnwrappedLineWidth;
  const qreal leading = QFontMetricsF(layout_.font()).leading();
  qreal height = -leading;
  qreal width = 0;
  layout_.beginLayout();
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    line.setLineWidth(lineWidth);
    // Lines start on whole pixels.
    height = std::ceil(height + leading);
    line.setPosition(QPointF(0, height));
    height += line.ascent() + line.descent();
    width = std::max(width, line.naturalTextWidth());
    // The line that reaches the area's height is still kept; the draw clips whatever falls
    // outside.
    if (height >= area.height()) break;  // the lines below would not be seen
  }
  layout_.endLayout();
  linesWidth_ = width;
  linesHeight_ = height;
}

void KeptLayoutLabel::paintEvent(QPaintEvent* event) {
  if (!isEnabled()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  if (text().isEmpty()) return;

  const Qt::LayoutDirection direction = directionOf(text());
  int alignment = static_cast<int>(QStyle::visualAlignment(direction, QLabel::alignment()));
  if (wordWrap()) alignment |= Qt::TextWordWrap;
  const QRect area = textArea(alignment);
  // A new layout is made only when text, area or alignment differ from the kept key, or when no
  // key is kept.
  if (const LaidOutFor wanted{text(), area, alignment}; laidOutFor_ != wanted) layOut(wanted);

  qreal top = 0;
  if (alignment & Qt::AlignBottom) {
    // Measured lines taller than the area give a negative top; the clip below then cuts them.
    top = area.height() - linesHeight_;
  } else if (alignment & Qt::AlignVCenter) {
    top = (area.height() - linesHeight_) / 2;
  }
  const auto lineLeft = [&](qreal lineWidth) -> qreal {
    if (alignment & Qt::AlignRight) return area.width() - lineWidth;
    if (alignment & Qt::AlignHCenter) return (area.width() - lineWidth) / 2;
    return 0;
  };
  const QRectF bounds(area.x() + lineLeft(linesWidth_), area.y() + top, linesWidth_, linesHeight_);
  // The clip is set only when the lines leave the area, sparing the clip on the common path.
  if (!QRectF(area).contains(bounds)) painter.setClipRect(area, Qt::IntersectClip);

  painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    // Each line is offset by its own advance, so right-aligned and centred lines line up one by
    // one.
    line.draw(&painter, QPointF(area.x() + lineLeft(line.horizontalAdvance()), area.y() + top));
  }
}

}  // namespace vantrel
