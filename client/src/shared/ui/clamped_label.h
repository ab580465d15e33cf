#pragma once

#include <QWidget>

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
  int maxLines_;
  QString text_;
};

}  // namespace vantrel
