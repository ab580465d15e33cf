#pragma once

#include <QFrame>
#include <QLabel>
#include <optional>
#include <vector>

#include "features/calibration/calibration_step_view.h"

class QVBoxLayout;

namespace vantrel {

class StepAction;

// One step of the vertical stepper: its number (a check mark once completed), its title and,
// while it is the open step, its body. Tapping the title does nothing.
class CalibrationStepRow : public QWidget {
  Q_OBJECT

 public:
  CalibrationStepRow(int index, bool last, QWidget* parent = nullptr);

  void setView(const CalibrationStepView& view, bool open, CalibrationBoardType boardType);

  int index() const { return index_; }
  bool isOpen() const { return open_; }
  bool isCompleted() const { return completed_; }
  bool isActive() const { return active_; }
  QLabel* title() const { return title_; }
  StepAction* action() const { return action_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int index_;
  bool last_;
  bool open_ = false;
  bool completed_ = false;
  bool active_ = false;
  // Whether the title has been styled for open_ and active_ yet.
  bool styled_ = false;
  QLabel* title_;
  StepAction* action_;
};

// The wizard: its title, the calibration error when it is one to read here, and the stepper with
// the steps of the board type. The stepper is built anew when the board type changes.
class CalibrationStepperCard : public QFrame {
  Q_OBJECT

 public:
  explicit CalibrationStepperCard(QWidget* parent = nullptr);

  // `views` holds every step of `boardType`; `errorText` is empty when there is none to show.
  void refresh(CalibrationBoardType boardType, int openStep,
               const std::vector<CalibrationStepView>& views, const QString& errorText);

  int stepCount() const { return static_cast<int>(rows_.size()); }
  CalibrationStepRow* stepRow(int index) const { return rows_.at(index); }
  // The body of the open step.
  StepAction* openAction() const;
  QLabel* errorLabel() const { return error_; }

 signals:
  void mainPressed(int index);
  void previousPressed();
  void boardTypeSelected(CalibrationBoardType type);

 private:
  void rebuild(CalibrationBoardType boardType, int count);

  QLabel* title_;
  QLabel* error_;
  QVBoxLayout* steps_;
  std::optional<CalibrationBoardType> builtFor_;
  std::vector<CalibrationStepRow*> rows_;
  int openStep_ = 0;
};

}  // namespace vantrel
