/*
 * Gives the wizard's step sequence for each board type, with the save and complete positions
 * derived from it, and maps each step to a packaged picture. Straight boards have five steps with
 * one line capture; curved boards have six, with the line captured in two halves.
 */
#include "features/calibration/calibration_wizard_steps.h"

#include <array>

namespace vantrel {

namespace {
using Step = CalibrationWizardStep;

constexpr std::array kStraightSteps{Step::prepare, Step::white, Step::black, Step::save,
                                    Step::complete};
// With the line in two halves, save sits at index 4 and complete at 5.
constexpr std::array kCurvedSteps{Step::prepare,         Step::white, Step::blackFirstHalf,
                                  Step::blackSecondHalf, Step::save,  Step::complete};

constexpr const char* kImageFolder = "assets/calibration_step_image/";

const char* straightImage(Step step) {
  switch (step) {
    case Step::prepare:
      return "calibration-pic-1.png";
    case Step::white:
      return "calibration-pic-2.png";
    case Step::black:
      return "calibration-pic-3.png";
    case Step::save:
      return "calibration-pic-4.png";
    // No picture for complete or for the half steps, which straight boards do not have.
    default:
      return nullptr;
  }
}

const char* curvedImage(Step step) {
  switch (step) {
    case Step::prepare:
      return "calibration-pic-2-1.png";
    case Step::white:
      return "calibration-pic-2-2.png";
    case Step::blackFirstHalf:
      return "calibration-pic-2-3-1.png";
    case Step::blackSecondHalf:
      return "calibration-pic-2-3-2.png";
    case Step::save:
      return "calibration-pic-4.png";
    default:
      return nullptr;
  }
}
}  // namespace

CalibrationBoardType calibrationBoardTypeFor(const std::optional<DeviceInfo>& info) {
  // Missing info and any type other than straight both give curved.
  return info && info->boardType() == DeviceBoardType::straight ? CalibrationBoardType::straight
                                                                : CalibrationBoardType::curved;
}

std::span<const CalibrationWizardStep> calibrationWizardSteps(CalibrationBoardType type) {
  if (type == CalibrationBoardType::straight) return kStraightSteps;
  return kCurvedSteps;
}

int calibrationSaveStepIndex(CalibrationBoardType type) {
  // Save is the step before complete: 3 for straight, 4 for curved.
  return calibrationCompleteStepIndex(type) - 1;
}

int calibrationCompleteStepIndex(CalibrationBoardType type) {
  // The last position: 4 for straight, 5 for curved.
  return static_cast<int>(calibrationWizardSteps(type).size()) - 1;
}

std::optional<std::string> calibrationStepImage(CalibrationBoardType type,
                                                CalibrationWizardStep step) {
  const char* name =
      type == CalibrationBoardType::straight ? straightImage(step) : curvedImage(step);
  if (name == nullptr) return std::nullopt;
  // E.g. the straight white step gives "assets/calibration_step_image/calibration-pic-2.png".
  return std::string(kImageFolder) + name;
}

}  // namespace vantrel
