/*
 * Caches QLabel's size hints and its heights per width, keyed by a snapshot of every property they
 * depend on. Each query first compares a fresh snapshot and drops all caches when any part
 * differs, then asks QLabel only for what is not yet kept.
 */
#include "shared/ui/wrapped_label.h"

namespace vantrel {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setWordWrap(true);
}

WrappedLabel::MeasuredAs WrappedLabel::measuredAs() const {
  return {text(),        font(),        contentsMargins(),
          margin(),      indent(),      static_cast<int>(alignment()),
          wordWrap(),    textFormat(),  layoutDirection(),
          minimumSize(), maximumWidth()};
}

void WrappedLabel::keepMeasuresFor(const MeasuredAs& now) const {
  if (now == measuredAs_) return;
  measuredAs_ = now;
  // A default QSize is invalid, which marks a hint as not yet measured.
  sizeHint_ = minimumSizeHint_ = QSize();
  heights_.clear();
}

QSize WrappedLabel::sizeHint() const {
  ensurePolished();  // a polish may set another font, which the label measures with
  keepMeasuresFor(measuredAs());
  if (!sizeHint_.isValid()) sizeHint_ = QLabel::sizeHint();
  return sizeHint_;
}

QSize WrappedLabel::minimumSizeHint() const {
  ensurePolished();
  keepMeasuresFor(measuredAs());
  if (!minimumSizeHint_.isValid()) minimumSizeHint_ = QLabel::minimumSizeHint();
  return minimumSizeHint_;
}

int WrappedLabel::heightForWidth(int width) const {
  keepMeasuresFor(measuredAs());
  if (const int* kept = heights_.find(width)) return *kept;
  return heights_.keep(width, QLabel::heightForWidth(width));
}

}  // namespace vantrel
