#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

#include "shared/ui/kept_by_width.h"

namespace vantrel {

// Wrapped text of at most `maxLines` lines; the last line ends in an ellipsis when the text is
// longer. The whole text is the tooltip.
class ClampedLabel : public QWidget {
  Q_OBJECT

 public:
  explicit ClampedLabel(int maxLines, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  // The lines as drawn at the given width.
  QStringList displayedLines(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList layOutLines(int width) const;

  int maxLines_;
  QString text_;
  // The lines at the widths asked for last, for the text and the font they were laid out in.
  mutable KeptByWidth<QStringList> lines_;
  mutable QFont linesFont_;
};

}  // namespace vantrel
