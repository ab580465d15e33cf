#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "features/calibration/calibration_wizard_steps.h"

namespace vantrel {

// The board type as a two-segment choice, straight then curved, with exactly one selected. It
// can be used whether or not a board is connected.
class BoardTypeSelector : public QWidget {
  Q_OBJECT

 public:
  explicit BoardTypeSelector(QWidget* parent = nullptr);

  void setBoardType(CalibrationBoardType type);
  void retranslate();

  QLabel* label() const { return label_; }
  QPushButton* segment(CalibrationBoardType type) const;

 signals:
  // A segment was pressed, the selected one included.
  void boardTypeSelected(CalibrationBoardType type);

 private:
  QLabel* label_;
  QPushButton* straight_;
  QPushButton* curved_;
  // The type whose segment carries the check mark now.
  std::optional<CalibrationBoardType> markedType_;
};

}  // namespace vantrel
