#pragma once

#include <QComboBox>

namespace vantrel {

// A compact outlined drop-down that carries its label inside its frame, above the chosen entry,
// so that it lines up with the buttons beside it.
class IntervalDropDown : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kWidth = 176;
  static constexpr int kHeight = 40;

  explicit IntervalDropDown(QWidget* parent = nullptr);

  void setLabel(const QString& label);
  // Shows the entry of a poll interval in milliseconds; one that is no choice shows as the first,
  // 10 ms.
  void showInterval(int intervalMs);
  QString label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
};

}  // namespace vantrel
