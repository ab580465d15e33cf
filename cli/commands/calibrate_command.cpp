/*
 * Reads or captures the board's line-sensor calibration. With the read-only option it only queries
 * the stored data; otherwise a wizard runs the captures chosen by board type, each after the user
 * presses Enter unless --yes was given, then saves. A capture refused for a reason the user can
 * fix is offered again. Either way the session's calibration data is printed at the end, as JSON
 * or as two translated rows.
 */
#include <exception>
#include <string>
#include <vector>

#include "commands.h"
#include "features/record_json/record_json.h"

namespace vantrel::cli {
namespace {

using Capture = Task<void> (DeviceSessionController::*)();

// One capture of the wizard: its texts (a key prefix of the calibration page) and its operation.
struct CaptureStep {
  std::string keyPrefix;
  Capture capture;
};

// Straight boards get two steps, white then black; every other type gets three, white then the two
// black halves, in that order.
std::vector<CaptureStep> captureSteps(DeviceBoardType boardType) {
  const std::string steps = "calibration.wizard.steps.";
  std::vector<CaptureStep> result{
      {steps + "white.", &DeviceSessionController::captureWhiteCalibration}};
  if (boardType == DeviceBoardType::straight) {
    result.push_back({steps + "black.", &DeviceSessionController::captureBlackCalibration});
  } else {
    result.push_back(
        {steps + "blackFirstHalf.", &DeviceSessionController::captureBlackCalibrationFirstHalf});
    result.push_back(
        {steps + "blackSecondHalf.", &DeviceSessionController::captureBlackCalibrationSecondHalf});
  }
  return result;
}

// A capture the board refused because of stray light or a lock: the user can fix it and retry.
bool isRetryable(const CliFailure& failure) {
  // Only the user-message key decides; a failure without a user message is never retried.
  return failure.userMessage() && (failure.userMessage()->key == "errors.calibration.overexposed" ||
                                   failure.userMessage()->key == "errors.calibration.locked");
}

std::string valuesText(const CalibrationData::Values& values) {
  std::string text;
  // Each value gets a leading space, so {12, 300} becomes " 12 300", ready to follow the label's
  // colon.
  for (const int value : values)
    text += " " + std::to_string(value);
  return text;
}

void printCalibration(CliOutput& output, const CalibrationData& data) {
  if (output.json()) {
    output.document(calibrationJson(data));
    return;
  }
  output.line(output.tr("calibration.data.background") + ":" + valuesText(data.background()));
  output.line(output.tr("calibration.data.line") + ":" + valuesText(data.line()));
}

// Waits for Enter; "q" or the end of the input stops the calibration.
void waitForEnter(CliContext context, const std::string& action) {
  CliOutput& output = *context.output;
  output.note("Press Enter: " + action + " (q and Enter: stop)");
  const std::optional<std::string> answer = context.input->readLine();
  // End of input stops the calibration the same way as "q", so a closed standard input cannot
  // leave the wizard waiting.
  if (!answer || *answer == "q" || *answer == "Q") {
    throw CliFailure(ExitCode::failed, "calibration stopped before it was saved");
  }
}

Task<void> runCaptureStep(CliContext context, CaptureStep step) {
  CliOutput& output = *context.output;
  const auto session = context.link->session();
  output.note("== " + output.tr(step.keyPrefix + "title") + " ==");
  output.note(output.tr(step.keyPrefix + "description"));
  std::string action = output.tr(step.keyPrefix + "start");
  while (true) {
    // With the yes option no prompt is shown, and any capture failure ends the command, as checked
    // below.
    if (!context.options->calibrate.yes) waitForEnter(context, action);
    std::exception_ptr error;
    try {
      co_await ((*session).*step.capture)();
    } catch (...) {
      error = std::current_exception();
    }
    // A capture without an error ends the step; only a failure loops back.
    if (!error) co_return;
    const CliFailure failure = requestFailure(error);
    // Retries happen only when a person is answering prompts and the refusal is one they can fix.
    if (context.options->calibrate.yes || !isRetryable(failure)) throw failure;
    output.note(output.text(failure.userMessage(), failure.message()));
    // After a refusal, the prompt uses the recapture text instead of the start text.
    action = output.tr(step.keyPrefix + "recapture");
  }
}

Task<void> runWizard(CliContext context, DeviceBoardType boardType) {
  CliOutput& output = *context.output;
  const auto session = context.link->session();
  // Capture flags belong to this connection only; the wizard starts from none.
  session->resetCalibrationProgress();
  output.note(output.tr("calibration.wizard.boardType.label") + ": " +
              output.tr(std::string("calibration.wizard.boardType.") + boardTypeName(boardType)));
  for (const CaptureStep& step : captureSteps(boardType)) {
    co_await runCaptureStep(context, step);
  }
  output.note("== " + output.tr("calibration.wizard.steps.save.title") + " ==");
  try {
    co_await session->saveCalibrationData();
  } catch (...) {
    // Any save error is turned into a CliFailure before leaving the wizard.
    throw requestFailure(std::current_exception());
  }
  output.note(output.tr("calibration.wizard.steps.complete.description"));
}

}  // namespace

Task<void> runCalibrateCommand(CliContext context) {
  const CalibrateOptions& options = context.options->calibrate;
  BoardLink& link = *context.link;
  const auto session = link.session();
  co_await link.connect();
  const DeviceInfo info = co_await link.identify();
  if (options.readOnly) {
    try {
      co_await session->queryCalibrationData();
    } catch (...) {
      throw requestFailure(std::current_exception());
    }
  } else {
    // A board type given on the command line overrides the type the board reports.
    co_await runWizard(context, options.boardType.value_or(info.boardType()));
  }
  // Saving reads the stored values back; a read fills them in the same way.
  if (!session->calibrationData()) {
    throw CliFailure(ExitCode::failed, "cmd=133 code=bad-length");
  }
  printCalibration(*context.output, *session->calibrationData());
}

}  // namespace vantrel::cli
