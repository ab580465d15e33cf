/*
 * Draws text wrapped to at most maxLines_ lines, the last one elided. Lines are laid out per width
 * and kept in lines_, which is cleared whenever the text or the font changes, so heightForWidth,
 * sizeHint and paintEvent share one layout per width.
 */
#include "shared/ui/clamped_label.h"

#include <QPainter>
#include <QTextLayout>

namespace vantrel {

ClampedLabel::ClampedLabel(int maxLines, QWidget* parent) : QWidget(parent), maxLines_(maxLines) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Height-for-width lets layouts give the label as many lines as its width needs.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ClampedLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // The kept lines belong to the old text.
  lines_.clear();
  setToolTip(text);
  updateGeometry();
  update();
}

QStringList ClampedLabel::displayedLines(int width) const {
  // The font can change through QWidget without this class being told, so it is compared on each
  // call and the kept lines dropped with it.
  if (font() != linesFont_) {
    lines_.clear();
    linesFont_ = font();
  }
  if (const QStringList* kept = lines_.find(width)) return *kept;
  return lines_.keep(width, layOutLines(width));
}

QStringList ClampedLabel::layOutLines(int width) const {
  QStringList lines;
  // Empty text or no width gives no lines; heightForWidth still counts one.
  if (text_.isEmpty() || width <= 0) return lines;
  QTextLayout layout(text_, font());
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // When the line about to be added is the last allowed, e.g. the 3rd with maxLines_ 3, it takes
    // all text from its start, elided to the width.
    if (lines.size() + 1 == maxLines_) {
      // The last allowed line takes the rest of the text, cut to fit.
      const QString rest = text_.mid(line.textStart());
      lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
      break;
    }
    // Other lines are the layout's own breaks, surrounding spaces trimmed.
    lines << text_.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

int ClampedLabel::heightForWidth(int width) const {
  const auto count = std::max<qsizetype>(1, displayedLines(width).size());
  return static_cast<int>(count) * fontMetrics().lineSpacing();
}

QSize ClampedLabel::sizeHint() const {
  // The preferred width spreads the text over maxLines_ lines: 600 pixels of text in 3 lines gives
  // 201; the height is the one for a width of 200.
  return {fontMetrics().horizontalAdvance(text_) / maxLines_ + 1, heightForWidth(200)};
}

QSize ClampedLabel::minimumSizeHint() const {
  return {40, fontMetrics().lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  int y = 0;
  for (const QString& line : displayedLines(width())) {
    painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter, line);
    y += fontMetrics().lineSpacing();
  }
}

}  // namespace vantrel
