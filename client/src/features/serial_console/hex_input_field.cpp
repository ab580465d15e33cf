/*
 * Keeps a plain-text hex editor sized to its wrapped text: every text change and every resize
 * recompute the height, clamped between kMinLines and kMaxLines. A stylesheet, rebuilt only when
 * the error flag flips, colours the border.
 */
#include "features/serial_console/hex_input_field.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

#include "shared/ui/theme.h"

namespace vantrel::serial_console {

namespace {
// In the error state the focused border keeps the error colour too, so focusing the field does not
// hide the mark.
QString fieldStyle(bool error) {
  const theme::ColorScheme& c = theme::colors();
  const QColor border = error ? c.error : c.outline;
  const QColor focus = error ? c.error : c.primary;
  return QStringLiteral(
             "QPlainTextEdit { border: 1px solid %1; border-radius: 8px; background: %2;"
             " padding: 4px 6px; }"
             "QPlainTextEdit:focus { border: 1px solid %3; }")
      .arg(theme::css(border), theme::css(c.surface), theme::css(focus));
}
}  // namespace

HexInputField::HexInputField(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("serial-hex-input"));
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setStyleSheet(fieldStyle(false));
  connect(this, &QPlainTextEdit::textChanged, this, &HexInputField::updateHeight);
  updateHeight();
}

void HexInputField::setError(bool error) {
  // Skipping an unchanged flag avoids re-applying the stylesheet on each refresh.
  if (error == error_) return;
  error_ = error;
  setStyleSheet(fieldStyle(error));
}

void HexInputField::resizeEvent(QResizeEvent* event) {
  // The base class handles the resize first; a new width changes how many lines the text wraps to.
  QPlainTextEdit::resizeEvent(event);
  updateHeight();
}

void HexInputField::updateHeight() {
  // Wrapped lines count: the layout of each block knows how many lines it took at this width.
  const qreal lineSpacing = fontMetrics().lineSpacing();
  qreal textHeight = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    textHeight += document()->documentLayout()->blockBoundingRect(block).height();
  // Example: with a line spacing of 16 and block heights summing to 47, 47 / 16 rounds to 3 lines.
  // An empty document still has one block, about 1 line, which is clamped to 2.
  const int lines = static_cast<int>(std::lround(textHeight / lineSpacing));
  visibleLines_ = std::clamp(lines, kMinLines, kMaxLines);
  const int chrome = 2 * frameWidth() + static_cast<int>(2 * document()->documentMargin());
  setFixedHeight(static_cast<int>(std::ceil(visibleLines_ * lineSpacing)) + chrome);
  // The scroll bar is only allowed once the text needs more than kMaxLines; below that the field
  // grows instead.
  setVerticalScrollBarPolicy(lines > kMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

}  // namespace vantrel::serial_console
