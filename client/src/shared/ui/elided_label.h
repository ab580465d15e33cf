#pragma once

#include <QLabel>

namespace vantrel {

// A one-line label that ends in an ellipsis when its text does not fit; text() stays whole.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

  // The text as it is drawn at the current width.
  QString displayedText() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantrel
