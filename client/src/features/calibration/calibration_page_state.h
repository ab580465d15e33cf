#pragma once

#include <cstdint>
#include <optional>

#include "features/calibration/calibration_wizard_steps.h"

namespace vantrel {

// Where the user is in the calibration wizard: the open step, the board type they chose and the
// step whose capture the board refused (overexposed or locked). It lives as long as the page; the
// capture progress itself belongs to the device session.
class CalibrationPageState {
 public:
  int currentStep() const { return currentStep_; }
  const std::optional<CalibrationBoardType>& chosenBoardType() const { return chosenBoardType_; }
  const std::optional<int>& errorStep() const { return errorStep_; }
  // Counts the board-type changes, so that a capture started before one can be told apart.
  std::uint64_t generation() const { return generation_; }

  // The chosen type, else the one the identified board reports.
  CalibrationBoardType boardType(const std::optional<DeviceInfo>& info) const;
  // The step drawn open: currentStep, or the complete step when a board type with fewer steps
  // has taken over while the wizard stood past its end.
  int openStep(CalibrationBoardType type) const;

  void startCalibration();
  void markWhiteCaptured();
  void markBlackFirstHalfCaptured();
  void markBlackCaptured(CalibrationBoardType type);
  // What a successful capture on `step` moves on to.
  void markCaptured(CalibrationWizardStep step, CalibrationBoardType type);
  void markSaved(CalibrationBoardType type);
  void goToPreviousStep();
  void returnToEntry();
  // Takes `type` as the board type; false (and nothing changes) when it already is `current`.
  bool chooseBoardType(CalibrationBoardType type, CalibrationBoardType current);
  void setErrorStep(int step) { errorStep_ = step; }

 private:
  void moveTo(int step);

  int currentStep_ = 0;
  std::optional<CalibrationBoardType> chosenBoardType_;
  std::optional<int> errorStep_;
  std::uint64_t generation_ = 0;
};

}  // namespace vantrel
