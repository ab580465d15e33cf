// Calibrating the simulated straight board through the wizard, step by step, to the end.

#include <gtest/gtest.h>

#include "e2e/running_program.h"
#include "features/calibration/calibration_channel_card.h"
#include "features/calibration/calibration_data_card.h"
#include "features/calibration/calibration_page.h"
#include "features/calibration/calibration_stepper_card.h"
#include "features/calibration/calibration_wizard_steps.h"
#include "features/calibration/step_action.h"
#include "features/shell/shell_destinations.h"
#include "shared/ui/button_icon_label.h"

namespace vantrel::testing {
namespace {

TEST(Calibration, AStraightBoardIsCalibratedToTheEndAndItsStoredValuesAreShown) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  ASSERT_TRUE(program.openDestination(destination::kCalibration));
  auto* page = program.waitForShown<CalibrationPage>(QStringLiteral("calibration-page"));
  // The page object is kept for its stepper and wizard state, which the loop below reads.
  ASSERT_NE(page, nullptr);
  // The page first reads what the board holds; the wizard starts once that is shown.
  ASSERT_NE(program.waitForShown(QStringLiteral("calibration-value-grid")), nullptr);

  // The loop walks the straight board's step list up to its complete step; only the save step also
  // needs its confirmation dialog answered before the wizard moves on.
  const auto steps = calibrationWizardSteps(CalibrationBoardType::straight);
  const int save = calibrationSaveStepIndex(CalibrationBoardType::straight);
  for (int step = 0; steps[static_cast<std::size_t>(step)] != CalibrationWizardStep::complete;
       ++step) {
    SCOPED_TRACE(step);
    // Each pass clicks the open step's main button and then expects currentStep to advance by
    // exactly one.
    ASSERT_TRUE(program.click(page->stepper()->openAction()->mainButton()));
    if (step == save) {
      ASSERT_TRUE(program.answerDialog(QStringLiteral("calibration-save-dialog"),
                                       "calibration.confirmSave.confirm"));
    }
    // On a timeout the message shows the button caption, the stepper's error and every visible
    // error text, so a stalled step can be told apart from a failed one.
    ASSERT_TRUE(waitUntil([&] { return page->state().currentStep() == step + 1; }))
        << page->stepper()->openAction()->mainButton()->caption()->label().toStdString() << " / "
        << page->stepper()->errorLabel()->text().toStdString() << " / "
        << program.visibleErrorTexts().join(' ').toStdString();
  }

  // The values read back from the board, two for each channel.
  auto* grid = program.waitForShown<CalibrationValueGrid>(QStringLiteral("calibration-value-grid"));
  ASSERT_NE(grid, nullptr);
  // All eight channel cards are checked; both the background row and the line row must show an
  // integer from 0 to 255.
  for (int channel = 0; channel < 8; ++channel) {
    SCOPED_TRACE(channel);
    const CalibrationChannelCard* card = grid->channelCard(channel);
    for (const CalibrationValueRow* row : {card->backgroundRow(), card->lineRow()}) {
      bool number = false;
      // toInt reports through `number` whether the text parsed, so an empty or placeholder text
      // fails the check.
      const int value = row->valueWidget()->text().toInt(&number);
      EXPECT_TRUE(number && value >= 0 && value <= 255) << row->valueWidget()->text().toStdString();
    }
  }
  // No error text may still be visible after the whole run.
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

}  // namespace
}  // namespace vantrel::testing
