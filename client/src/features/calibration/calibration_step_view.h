#pragma once

#include <optional>
#include <string>

#include "features/calibration/calibration_page_state.h"
#include "features/calibration/calibration_wizard_steps.h"
#include "i18n/user_message.h"

namespace vantrel {

class DeviceSessionController;

// What the wizard reads of the device session.
struct CalibrationProgress {
  // The link is up and the board has been identified.
  bool ready = false;
  bool whiteCaptured = false;
  bool blackFirstHalfCaptured = false;
  bool blackCaptured = false;
  bool isCapturingWhite = false;
  bool isCapturingBlack = false;
  bool isSavingCalibration = false;
  std::optional<std::string> errorMessage;
  std::optional<UserMessage> errorUserMessage;
  friend bool operator==(const CalibrationProgress&, const CalibrationProgress&) = default;
};

CalibrationProgress calibrationProgressOf(const DeviceSessionController& session);

// The board refused a capture because its sensor is overexposed or its calibration is locked:
// the user has to change something before capturing again, and is told so in a dialog.
bool isCaptureRefusal(const std::optional<UserMessage>& message);
// Any other calibration failure is shown as text on the page.
bool showsInlineCalibrationError(const CalibrationProgress& progress);

// One step of the wizard as drawn: its texts, picture, controls and marks.
struct CalibrationStepView {
  CalibrationWizardStep step = CalibrationWizardStep::prepare;
  std::string titleKey;
  std::string descriptionKey;
  std::string buttonKey;
  std::optional<std::string> image;
  bool hasBoardTypeSelector = false;
  bool hasPreviousButton = false;
  bool buttonEnabled = false;
  // Shows a check mark.
  bool completed = false;
  // Drawn in the active colours (reached or passed).
  bool active = false;
};

// The step at `index` of the board type's sequence; `index` must be one of its steps.
CalibrationStepView calibrationStepView(CalibrationBoardType type, int index,
                                        const CalibrationPageState& state,
                                        const CalibrationProgress& progress);

}  // namespace vantrel
