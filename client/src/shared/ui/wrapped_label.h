#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

#include "shared/ui/kept_by_width.h"

namespace vantrel {

// A word-wrapping label that keeps its measures. While a window is laid out, its layouts ask a
// wrapped label for its sizes and for its height at a width many times over, and the label lays
// out its whole text for each answer (and again after each polish or font change, even when
// nothing it measures changed). This one answers from what it measured last for the same text,
// font and margins, so each measure is taken once. It measures as a QLabel does.
class WrappedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

 private:
  // Everything a label's measures depend on besides its width.
  struct MeasuredAs {
    QString text;
    QFont font;
    QMargins margins;
    int margin = 0;
    int indent = 0;
    int alignment = 0;
    bool wordWrap = false;
    Qt::TextFormat format = Qt::AutoText;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QSize minimumSize;
    int maximumWidth = 0;

    friend bool operator==(const MeasuredAs&, const MeasuredAs&) = default;
  };
  MeasuredAs measuredAs() const;
  // Forgets the measures when what they were taken for has changed since.
  void keepMeasuresFor(const MeasuredAs& now) const;

  mutable MeasuredAs measuredAs_;
  mutable QSize sizeHint_;
  mutable QSize minimumSizeHint_;
  mutable KeptByWidth<int> heights_;
};

}  // namespace vantrel
