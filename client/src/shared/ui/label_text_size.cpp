#include "shared/ui/label_text_size.h"

#include <QFontMetrics>

namespace vantrel {

QSize labelTextSize(const QLabel& label, const QString& text, int width) {
  constexpr int kUnbounded = 2000;  // as the label lays out a text on one line
  const QMargins margins = label.contentsMargins();
  const int extraWidth = margins.left() + margins.right() + 2 * label.margin();
  const int extraHeight = margins.top() + margins.bottom() + 2 * label.margin();
  // Centring is left out, as the label does, to measure without its rounding.
  int flags = label.alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter);
  if (label.wordWrap()) flags |= Qt::TextWordWrap;
  const int textWidth = (label.wordWrap() && width >= 0 ? width : kUnbounded) - extraWidth;
  const QRect bounds =
      label.fontMetrics().boundingRect(QRect(0, 0, textWidth, kUnbounded), flags, text);
  return {bounds.width() + extraWidth, bounds.height() + extraHeight};
}

QSize LabelTextMeasure::operator()(const QLabel& label, const QString& text) {
  // A bound on the texts kept, for a value that keeps coming up with new ones.
  constexpr qsizetype kMostKept = 4096;
  if (label.font() != font_ || sizes_.size() >= kMostKept) {
    font_ = label.font();
    sizes_.clear();
  }
  const auto kept = sizes_.constFind(text);
  if (kept != sizes_.cend()) return *kept;
  return *sizes_.insert(text, labelTextSize(label, text));
}

}  // namespace vantrel
