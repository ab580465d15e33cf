#pragma once

#include <optional>
#include <span>
#include <string>

#include "features/device_session/device_info.h"

namespace vantrel {

enum class CalibrationBoardType { straight, curved };

// The type the wizard assumes for the identified board: straight only when the board says so, and
// curved otherwise, including when nothing has been read yet.
CalibrationBoardType calibrationBoardTypeFor(const std::optional<DeviceInfo>& info);

enum class CalibrationWizardStep {
  prepare,
  white,
  black,
  blackFirstHalf,
  blackSecondHalf,
  save,
  complete,
};

// The steps in the order the wizard opens them; a step's position is its index.
std::span<const CalibrationWizardStep> calibrationWizardSteps(CalibrationBoardType type);
int calibrationSaveStepIndex(CalibrationBoardType type);
int calibrationCompleteStepIndex(CalibrationBoardType type);

// The packaged picture of a step ("assets/calibration_step_image/..."); none for the complete
// step and for steps the board type does not have.
std::optional<std::string> calibrationStepImage(CalibrationBoardType type,
                                                CalibrationWizardStep step);

}  // namespace vantrel
