#pragma once

#include <QLabel>
#include <QWidget>

#include "features/calibration/calibration_step_view.h"

namespace vantrel {

class AppButton;
class BoardTypeSelector;
class StepImageFrame;

// The body of one wizard step: its description, its picture, the board type choice on the first
// step, and its buttons (back, then the main action).
class StepAction : public QWidget {
  Q_OBJECT

 public:
  explicit StepAction(QWidget* parent = nullptr);

  void setView(const CalibrationStepView& view, CalibrationBoardType boardType);

  QLabel* description() const { return description_; }
  StepImageFrame* imageFrame() const { return image_; }
  BoardTypeSelector* boardTypeSelector() const { return selector_; }
  AppButton* previousButton() const { return previous_; }
  AppButton* mainButton() const { return main_; }

 signals:
  void mainPressed();
  void previousPressed();
  void boardTypeSelected(CalibrationBoardType type);

 private:
  QLabel* description_;
  StepImageFrame* image_;
  BoardTypeSelector* selector_;
  AppButton* previous_;
  AppButton* main_;
};

}  // namespace vantrel
