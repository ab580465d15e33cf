/*
 * Moves the wizard's open step along its sequence and keeps the chosen board type with a count of
 * its changes. Starting and each capture advance currentStep_ through moveTo, which also clears
 * the refused-capture mark, while markSaved and goToPreviousStep change the step and leave
 * errorStep_ as it is. Choosing a different board type bumps the generation and sends the wizard
 * back to step 0.
 */
#include "features/calibration/calibration_page_state.h"

#include <algorithm>

namespace vantrel {

CalibrationBoardType CalibrationPageState::boardType(const std::optional<DeviceInfo>& info) const {
  return chosenBoardType_.value_or(calibrationBoardTypeFor(info));
}

// Only clamps what is drawn, and currentStep_ keeps its value: at 5 (curved complete) on a board
// whose identified type turns straight, min(5, 4) draws step 4 open.
int CalibrationPageState::openStep(CalibrationBoardType type) const {
  return std::min(currentStep_, calibrationCompleteStepIndex(type));
}

void CalibrationPageState::moveTo(int step) {
  currentStep_ = step;
  errorStep_.reset();
}

void CalibrationPageState::startCalibration() {
  moveTo(1);
}

void CalibrationPageState::markWhiteCaptured() {
  moveTo(2);
}

void CalibrationPageState::markBlackFirstHalfCaptured() {
  moveTo(3);
}

void CalibrationPageState::markBlackCaptured(CalibrationBoardType type) {
  moveTo(calibrationSaveStepIndex(type));
}

void CalibrationPageState::markCaptured(CalibrationWizardStep step, CalibrationBoardType type) {
  switch (step) {
    case CalibrationWizardStep::white:
      markWhiteCaptured();
      break;
    case CalibrationWizardStep::blackFirstHalf:
      markBlackFirstHalfCaptured();
      break;
    case CalibrationWizardStep::black:
    case CalibrationWizardStep::blackSecondHalf:
      markBlackCaptured(type);
      break;
    default:
      break;
  }
}

void CalibrationPageState::markSaved(CalibrationBoardType type) {
  currentStep_ = calibrationCompleteStepIndex(type);
}

void CalibrationPageState::goToPreviousStep() {
  if (currentStep_ > 0) --currentStep_;
}

void CalibrationPageState::returnToEntry() {
  moveTo(0);
}

// Because `current` is the effective type, picking the type already inferred from the board stores
// no choice, keeps the generation and leaves the wizard where it is.
bool CalibrationPageState::chooseBoardType(CalibrationBoardType type,
                                           CalibrationBoardType current) {
  if (type == current) return false;
  chosenBoardType_ = type;
  ++generation_;
  moveTo(0);
  return true;
}

}  // namespace vantrel
