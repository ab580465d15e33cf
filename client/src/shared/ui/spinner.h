#pragma once

#include <QTimer>
#include <QWidget>

namespace vantrel {

// An indeterminate progress ring, drawn in the colour of the text around it.
class Spinner : public QWidget {
  Q_OBJECT

 public:
  explicit Spinner(int diameter, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int diameter_;
  int angle_ = 0;
  QTimer timer_;
};

}  // namespace vantrel
