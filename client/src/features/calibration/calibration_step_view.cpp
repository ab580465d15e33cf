/*
 * Turns the session's calibration state and the page's wizard position into the texts, picture,
 * enabled button and marks of one wizard step. calibrationProgressOf snapshots the session;
 * calibrationStepView takes the step at an index of the board type's sequence and fills the view
 * per step kind, building text keys under "calibration.wizard.steps.". A step marked as the error
 * step offers a recapture, and refusals (overexposure or lock) are kept apart from other failures,
 * so they neither show inline nor turn the white button into a plain retry.
 */
#include "features/calibration/calibration_step_view.h"

#include "features/device_session/device_session_controller.h"

namespace vantrel {

namespace {
using Step = CalibrationWizardStep;

constexpr const char* kSteps = "calibration.wizard.steps.";

// Joins prefix, group and name: ("white", "title") gives "calibration.wizard.steps.white.title".
std::string stepKey(const char* group, const char* name) {
  return std::string(kSteps) + group + "." + name;
}

// Only called for the three line steps; the plain line step falls to the default "black" group.
const char* blackGroup(Step step) {
  switch (step) {
    case Step::blackFirstHalf:
      return "blackFirstHalf";
    case Step::blackSecondHalf:
      return "blackSecondHalf";
    default:
      return "black";
  }
}

// Order of precedence: a refusal mark on this index wins, then retry, then start. E.g. an error
// whose user message is not a refusal, with white not captured, gives the "white.retry" key.
std::string whiteButtonKey(int index, const CalibrationPageState& state,
                           const CalibrationProgress& progress) {
  if (state.errorStep() == index) return stepKey("white", "recapture");
  // "Try again" only after a failure that a plain repeat may cure, while nothing is captured.
  const bool retry = progress.errorMessage && !isCaptureRefusal(progress.errorUserMessage) &&
                     !progress.whiteCaptured;
  return stepKey("white", retry ? "retry" : "start");
}

// Until white is captured every line step shows the shared "black.waiting" key, whatever half it
// is, and its button stays disabled.
void describeBlackStep(CalibrationStepView& view, int index, const CalibrationPageState& state,
                       const CalibrationProgress& progress) {
  const char* group = blackGroup(view.step);
  view.titleKey = stepKey(group, "title");
  view.descriptionKey = stepKey(group, "description");
  if (state.errorStep() == index) {
    view.buttonKey = stepKey(group, "recapture");
  } else if (progress.whiteCaptured) {
    view.buttonKey = stepKey(group, "start");
  } else {
    view.buttonKey = stepKey("black", "waiting");
  }
  // Disabled while the session reports a line capture running, so a second press cannot overlap
  // it.
  view.buttonEnabled = progress.ready && progress.whiteCaptured && !progress.isCapturingBlack;
  // The second half counts as done from blackCaptured, the same flag as the single line step.
  view.completed =
      view.step == Step::blackFirstHalf ? progress.blackFirstHalfCaptured : progress.blackCaptured;
}
}  // namespace

// ready needs both the link and read device info, so a connected but unidentified board disables
// every capture and save button.
CalibrationProgress calibrationProgressOf(const DeviceSessionController& session) {
  return {session.isConnected() && session.deviceInfoReady(),
          session.whiteCaptured(),
          session.blackFirstHalfCaptured(),
          session.blackCaptured(),
          session.isCapturingWhite(),
          session.isCapturingBlack(),
          session.isSavingCalibration(),
          session.calibrationErrorMessage(),
          session.calibrationErrorUserMessage()};
}

// Decides on the message key alone; a missing message is never a refusal.
bool isCaptureRefusal(const std::optional<UserMessage>& message) {
  return message && (message->key == "errors.calibration.overexposed" ||
                     message->key == "errors.calibration.locked");
}

bool showsInlineCalibrationError(const CalibrationProgress& progress) {
  return progress.errorMessage.has_value() && !isCaptureRefusal(progress.errorUserMessage);
}

CalibrationStepView calibrationStepView(CalibrationBoardType type, int index,
                                        const CalibrationPageState& state,
                                        const CalibrationProgress& progress) {
  CalibrationStepView view;
  // The index is not range-checked here; it must lie within the board type's sequence.
  view.step = calibrationWizardSteps(type)[static_cast<std::size_t>(index)];
  view.image = calibrationStepImage(type, view.step);
  // Reached or passed: with currentStep 2, indices 0 to 2 are drawn active.
  view.active = state.currentStep() >= index;
  view.hasPreviousButton = view.step != Step::prepare && view.step != Step::complete;
  switch (view.step) {
    case Step::prepare:
      view.titleKey = stepKey("prepare", "title");
      view.descriptionKey = stepKey("prepare", "description");
      view.buttonKey = stepKey("prepare", "start");
      view.hasBoardTypeSelector = true;
      view.buttonEnabled = progress.ready;
      // Prepare and save are checked by position, the captures by session flags, so a capture
      // keeps its check after the user steps back.
      view.completed = state.currentStep() >= 1;
      break;
    case Step::white:
      view.titleKey = stepKey("white", "title");
      view.descriptionKey = stepKey("white", "description");
      view.buttonKey = whiteButtonKey(index, state, progress);
      view.buttonEnabled = progress.ready && !progress.isCapturingWhite;
      view.completed = progress.whiteCaptured;
      break;
    case Step::black:
    case Step::blackFirstHalf:
    case Step::blackSecondHalf:
      describeBlackStep(view, index, state, progress);
      break;
    case Step::save:
      view.titleKey = stepKey("save", "title");
      view.descriptionKey = stepKey("save", "description");
      view.buttonKey = stepKey("save", "button");
      view.buttonEnabled = progress.ready && progress.whiteCaptured && progress.blackCaptured &&
                           !progress.isSavingCalibration;
      // Checked only once the wizard has moved past save, which markSaved does.
      view.completed = state.currentStep() > index;
      break;
    case Step::complete:
      view.titleKey = stepKey("complete", "title");
      view.descriptionKey = stepKey("complete", "description");
      view.buttonKey = stepKey("complete", "back");
      // Always enabled, even with the board gone, so the user can always go back to the entry.
      view.buttonEnabled = true;
      view.completed = state.currentStep() >= index;
      break;
  }
  return view;
}

}  // namespace vantrel
