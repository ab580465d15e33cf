/*
 * Tests the calibration wizard's logic without widgets: the step sequence and pictures of each
 * board type, how a reported device maps to a board type, CalibrationPageState with its current
 * step, refused step, chosen type and generation count, and calibrationStepView, which combines a
 * board type, a step index, the page state and a CalibrationProgress into the keys and flags one
 * step shows. A straight board has five steps with one black capture, a curved board six with the
 * black capture split in two halves, so the save and complete indices are one higher on curved.
 * Most tests start from readyProgress() and set the capture flags they need.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/calibration/calibration_page_state.h"
#include "features/calibration/calibration_step_view.h"
#include "features/calibration/calibration_wizard_steps.h"

namespace vantrel {
namespace {

using Step = CalibrationWizardStep;
constexpr auto kStraight = CalibrationBoardType::straight;
constexpr auto kCurved = CalibrationBoardType::curved;

// A normal-mode board of the given type; the other fields do not matter to these tests.
DeviceInfo boardOf(DeviceBoardType type) {
  return DeviceInfo(0x12, 0x21, type, 10, DeviceRunMode::normal);
}

// The device is ready and nothing has been captured yet.
CalibrationProgress readyProgress() {
  CalibrationProgress progress;
  progress.ready = true;
  return progress;
}

// Checks the asset folder prefix and strips it so the cases can list bare file names; nullopt when
// the step has no picture.
std::optional<std::string> imageName(CalibrationBoardType type, Step step) {
  auto path = calibrationStepImage(type, step);
  if (!path) return std::nullopt;
  const std::string folder = "assets/calibration_step_image/";
  EXPECT_EQ(path->substr(0, folder.size()), folder);
  return path->substr(folder.size());
}

TEST(CalibrationWizardSteps, StraightHasFiveStepsAndCurvedSix) {
  const auto straight = calibrationWizardSteps(kStraight);
  EXPECT_EQ(
      std::vector<Step>(straight.begin(), straight.end()),
      (std::vector<Step>{Step::prepare, Step::white, Step::black, Step::save, Step::complete}));
  const auto curved = calibrationWizardSteps(kCurved);
  EXPECT_EQ(std::vector<Step>(curved.begin(), curved.end()),
            (std::vector<Step>{Step::prepare, Step::white, Step::blackFirstHalf,
                               Step::blackSecondHalf, Step::save, Step::complete}));
  // Indices are positions in the sequences above: save is 3 of 0..4 on straight and 4 of 0..5 on
  // curved.
  EXPECT_EQ(calibrationSaveStepIndex(kStraight), 3);
  EXPECT_EQ(calibrationCompleteStepIndex(kStraight), 4);
  EXPECT_EQ(calibrationSaveStepIndex(kCurved), 4);
  EXPECT_EQ(calibrationCompleteStepIndex(kCurved), 5);
}

TEST(CalibrationWizardSteps, EachBoardTypeHasItsOwnPictures) {
  const struct {
    CalibrationBoardType type;
    Step step;
    std::optional<std::string> image;
  } cases[] = {
      {kStraight, Step::prepare, "calibration-pic-1.png"},
      {kStraight, Step::white, "calibration-pic-2.png"},
      {kStraight, Step::black, "calibration-pic-3.png"},
      {kStraight, Step::save, "calibration-pic-4.png"},
      {kStraight, Step::complete, std::nullopt},
      {kStraight, Step::blackFirstHalf, std::nullopt},
      {kCurved, Step::prepare, "calibration-pic-2-1.png"},
      {kCurved, Step::white, "calibration-pic-2-2.png"},
      {kCurved, Step::blackFirstHalf, "calibration-pic-2-3-1.png"},
      {kCurved, Step::blackSecondHalf, "calibration-pic-2-3-2.png"},
      {kCurved, Step::save, "calibration-pic-4.png"},
      {kCurved, Step::complete, std::nullopt},
      {kCurved, Step::black, std::nullopt},
  };
  // Complete steps, and steps outside a type's sequence such as blackFirstHalf on straight, have
  // no picture; both types share the save picture.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    EXPECT_EQ(imageName(c.type, c.step), c.image);
  }
}

TEST(CalibrationWizardSteps, OnlyABoardThatSaysStraightIsTakenAsStraight) {
  EXPECT_EQ(calibrationBoardTypeFor(boardOf(DeviceBoardType::straight)), kStraight);
  EXPECT_EQ(calibrationBoardTypeFor(boardOf(DeviceBoardType::curved)), kCurved);
  // With no device information the curved type is assumed, so only a board that reports straight
  // is taken as straight.
  EXPECT_EQ(calibrationBoardTypeFor(std::nullopt), kCurved);
}

// startCalibration moves from the entry step 0 to 1, each capture advances one step, markSaved
// moves to the complete step, and returnToEntry goes back to 0.
TEST(CalibrationPageState, TypicalRunsVisitEveryStepAndReturnToTheEntry) {
  for (const CalibrationBoardType type : {kStraight, kCurved}) {
    SCOPED_TRACE(static_cast<int>(type));
    CalibrationPageState state;
    std::vector<int> visited{state.currentStep()};
    state.startCalibration();
    visited.push_back(state.currentStep());
    for (const Step step : calibrationWizardSteps(type)) {
      // Prepare, save and complete are not captures; startCalibration and markSaved stand for
      // them.
      if (step == Step::prepare || step == Step::save || step == Step::complete) continue;
      state.markCaptured(step, type);
      visited.push_back(state.currentStep());
    }
    state.markSaved(type);
    visited.push_back(state.currentStep());
    state.returnToEntry();
    visited.push_back(state.currentStep());
    // Straight: 0 at entry, 1 after start, 2 after white, 3 after black, 4 after saving, 0 back at
    // entry; curved adds one step for its second black half.
    const std::vector<int> expected = type == kStraight ? std::vector<int>{0, 1, 2, 3, 4, 0}
                                                        : std::vector<int>{0, 1, 2, 3, 4, 5, 0};
    EXPECT_EQ(visited, expected);
  }
}

// start goes to 1, the white capture to 2, the first-half capture to 3; a refusal is then set at
// 3. Going back to 2 keeps it, and capturing the first half again returns to 3 and clears it.
TEST(CalibrationPageState, ACaptureClearsTheRefusedStepButGoingBackKeepsIt) {
  CalibrationPageState state;
  state.startCalibration();
  state.markWhiteCaptured();
  state.markBlackFirstHalfCaptured();
  state.setErrorStep(3);
  state.goToPreviousStep();
  EXPECT_EQ(state.currentStep(), 2);
  EXPECT_EQ(state.errorStep(), 3);
  state.markBlackFirstHalfCaptured();
  EXPECT_EQ(state.currentStep(), 3);
  EXPECT_EQ(state.errorStep(), std::nullopt);

  // returnToEntry clears any refused step, and going back from step 0 stays at 0.
  state.setErrorStep(1);
  state.returnToEntry();
  EXPECT_EQ(state.errorStep(), std::nullopt);
  state.goToPreviousStep();
  EXPECT_EQ(state.currentStep(), 0);
}

// Choosing the type the board already has returns false and leaves step, refusal, choice and
// generation as they were; choosing another type restarts at 0, clears the refusal, records the
// choice and adds one to the generation.
TEST(CalibrationPageState, ChoosingTheCurrentTypeChangesNothing) {
  CalibrationPageState state;
  state.startCalibration();
  state.setErrorStep(1);
  EXPECT_FALSE(state.chooseBoardType(kCurved, kCurved));
  EXPECT_EQ(state.currentStep(), 1);
  EXPECT_EQ(state.errorStep(), 1);
  EXPECT_EQ(state.chosenBoardType(), std::nullopt);
  EXPECT_EQ(state.generation(), 0u);

  EXPECT_TRUE(state.chooseBoardType(kStraight, kCurved));
  EXPECT_EQ(state.currentStep(), 0);
  EXPECT_EQ(state.errorStep(), std::nullopt);
  EXPECT_EQ(state.chosenBoardType(), kStraight);
  EXPECT_EQ(state.generation(), 1u);
  // The choice wins over what the board reports.
  EXPECT_EQ(state.boardType(boardOf(DeviceBoardType::curved)), kStraight);
}

// On a fresh state markSaved(kCurved) goes to step 5; openStep limits it to 4, the complete index,
// for the shorter straight sequence.
TEST(CalibrationPageState, PastTheEndOfAShorterSequenceTheCompleteStepIsOpen) {
  CalibrationPageState state;
  state.markSaved(kCurved);
  EXPECT_EQ(state.currentStep(), 5);
  EXPECT_EQ(state.openStep(kCurved), 5);
  EXPECT_EQ(state.openStep(kStraight), 4);
}

// Cases in order of the rules: a refusal recorded at this step (index 1) gives recapture; with
// none, an overexposed or locked refusal, no error at all, or a timeout after the white capture
// already succeeded gives start; any other error, a raw message with no user message included,
// gives retry. A refusal recorded at another step (2) does not count.
TEST(CalibrationStepView, WhiteButtonLabelTakesTheFirstRuleThatApplies) {
  const UserMessage timeout("errors.device.responseTimeout");
  const UserMessage overexposed("errors.calibration.overexposed");
  const UserMessage locked("errors.calibration.locked");
  const struct {
    std::optional<int> errorStep;
    std::optional<std::string> error;
    std::optional<UserMessage> userMessage;
    bool whiteCaptured;
    const char* expected;
  } cases[] = {
      {1, "calibration-overexposed", overexposed, false, "recapture"},
      {1, std::nullopt, std::nullopt, false, "recapture"},
      {std::nullopt, std::nullopt, std::nullopt, false, "start"},
      {std::nullopt, "calibration-overexposed", overexposed, false, "start"},
      {std::nullopt, "calibration-locked", locked, false, "start"},
      {std::nullopt, "设备响应超时", timeout, true, "start"},
      {std::nullopt, "设备响应超时", timeout, false, "retry"},
      {std::nullopt, "cmd=133 code=bad-length", std::nullopt, false, "retry"},
      {2, "设备响应超时", timeout, false, "retry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    CalibrationPageState state;
    state.startCalibration();
    if (c.errorStep) state.setErrorStep(*c.errorStep);
    CalibrationProgress progress = readyProgress();
    progress.errorMessage = c.error;
    progress.errorUserMessage = c.userMessage;
    progress.whiteCaptured = c.whiteCaptured;
    // Index 1 is the white step of the straight sequence.
    EXPECT_EQ(calibrationStepView(kStraight, 1, state, progress).buttonKey,
              std::string("calibration.wizard.steps.white.") + c.expected);
  }
}

// Before the white capture each black step shows a disabled waiting button; after it the button
// offers start, is disabled while a black capture runs or the device is not ready, and becomes
// recapture once the refused step is this step's index.
TEST(CalibrationStepView, BlackStepsWaitForTheWhiteCaptureAndOfferARecapture) {
  const struct {
    CalibrationBoardType type;
    int index;
    const char* group;
  } steps[] = {
      {kStraight, 2, "black"}, {kCurved, 2, "blackFirstHalf"}, {kCurved, 3, "blackSecondHalf"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.group);
    const std::string prefix = std::string("calibration.wizard.steps.") + s.group + ".";
    CalibrationPageState state;
    CalibrationProgress progress = readyProgress();
    auto view = calibrationStepView(s.type, s.index, state, progress);
    EXPECT_EQ(view.titleKey, prefix + "title");
    EXPECT_EQ(view.descriptionKey, prefix + "description");
    EXPECT_EQ(view.buttonKey, "calibration.wizard.steps.black.waiting");
    EXPECT_FALSE(view.buttonEnabled);
    EXPECT_TRUE(view.hasPreviousButton);

    progress.whiteCaptured = true;
    view = calibrationStepView(s.type, s.index, state, progress);
    EXPECT_EQ(view.buttonKey, prefix + "start");
    EXPECT_TRUE(view.buttonEnabled);

    progress.isCapturingBlack = true;
    EXPECT_FALSE(calibrationStepView(s.type, s.index, state, progress).buttonEnabled);
    progress.isCapturingBlack = false;
    progress.ready = false;
    EXPECT_FALSE(calibrationStepView(s.type, s.index, state, progress).buttonEnabled);

    state.setErrorStep(s.index);
    EXPECT_EQ(calibrationStepView(s.type, s.index, state, progress).buttonKey,
              prefix + "recapture");
  }
}

TEST(CalibrationStepView, CompletionMarksFollowTheCapturesAndTheOpenStep) {
  CalibrationPageState state;
  CalibrationProgress progress = readyProgress();
  // One mark per step, x when completed and a dot otherwise, so "xxx..." on curved means prepare,
  // white and the first black half.
  auto completed = [&](CalibrationBoardType type) {
    std::string marks;
    const int count = static_cast<int>(calibrationWizardSteps(type).size());
    for (int i = 0; i < count; ++i)
      marks += calibrationStepView(type, i, state, progress).completed ? 'x' : '.';
    return marks;
  };
  EXPECT_EQ(completed(kCurved), "......");
  state.startCalibration();
  progress.whiteCaptured = true;
  progress.blackFirstHalfCaptured = true;
  // After startCalibration the prepare step counts; on straight only prepare and white are marked,
  // since its black step follows blackCaptured, not the first half.
  EXPECT_EQ(completed(kCurved), "xxx...");
  EXPECT_EQ(completed(kStraight), "xx...");
  progress.blackCaptured = true;
  EXPECT_EQ(completed(kCurved), "xxxx..");
  state.markSaved(kCurved);
  // markSaved marks save and complete as well, all six steps.
  EXPECT_EQ(completed(kCurved), "xxxxxx");
  // Back at the entry the captures of this connection still count.
  state.returnToEntry();
  // At the entry prepare is no longer marked, but white and black still are, since blackCaptured
  // is set.
  EXPECT_EQ(completed(kStraight), ".xx..");
}

TEST(CalibrationStepView, ActionsOfTheFixedSteps) {
  CalibrationPageState state;
  CalibrationProgress progress;
  // With a fresh state and empty progress the prepare step is active, but its button is disabled;
  // it carries the board type selector and no previous button.
  auto prepare = calibrationStepView(kStraight, 0, state, progress);
  EXPECT_EQ(prepare.buttonKey, "calibration.wizard.steps.prepare.start");
  EXPECT_FALSE(prepare.buttonEnabled);
  EXPECT_TRUE(prepare.hasBoardTypeSelector);
  EXPECT_FALSE(prepare.hasPreviousButton);
  EXPECT_TRUE(prepare.active);

  // At the entry save is not active; its button needs a ready device with both white and black
  // captured and is disabled while saving.
  auto save = calibrationStepView(kStraight, 3, state, progress);
  EXPECT_EQ(save.buttonKey, "calibration.wizard.steps.save.button");
  EXPECT_EQ(save.image, "assets/calibration_step_image/calibration-pic-4.png");
  EXPECT_FALSE(save.active);
  progress = readyProgress();
  progress.whiteCaptured = true;
  EXPECT_FALSE(calibrationStepView(kStraight, 3, state, progress).buttonEnabled);
  progress.blackCaptured = true;
  EXPECT_TRUE(calibrationStepView(kStraight, 3, state, progress).buttonEnabled);
  progress.isSavingCalibration = true;
  EXPECT_FALSE(calibrationStepView(kStraight, 3, state, progress).buttonEnabled);

  // Leaving the completed wizard is always possible, board or not.
  auto complete = calibrationStepView(kCurved, 5, state, CalibrationProgress{});
  EXPECT_EQ(complete.buttonKey, "calibration.wizard.steps.complete.back");
  EXPECT_TRUE(complete.buttonEnabled);
  EXPECT_FALSE(complete.hasPreviousButton);
  EXPECT_EQ(complete.image, std::nullopt);
}

TEST(CalibrationStepView, RefusalsAreNotShownInline) {
  CalibrationProgress progress;
  // Locked and overexposed refusals are not shown inline, while a timeout or an error message with
  // no user message is; with no error nothing is shown.
  EXPECT_FALSE(showsInlineCalibrationError(progress));
  progress.errorMessage = "calibration-locked";
  progress.errorUserMessage = UserMessage("errors.calibration.locked");
  EXPECT_FALSE(showsInlineCalibrationError(progress));
  progress.errorUserMessage = UserMessage("errors.calibration.overexposed");
  EXPECT_FALSE(showsInlineCalibrationError(progress));
  progress.errorUserMessage = UserMessage("errors.device.responseTimeout");
  EXPECT_TRUE(showsInlineCalibrationError(progress));
  progress.errorUserMessage.reset();
  EXPECT_TRUE(showsInlineCalibrationError(progress));
}

}  // namespace
}  // namespace vantrel
