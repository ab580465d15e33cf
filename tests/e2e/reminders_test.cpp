// The reminders the shell shows when a board connects: a board that was never calibrated, and
// firmware newer than the board's.

#include <gtest/gtest.h>

#include "e2e/board_on_virtual_port.h"
#include "e2e/running_program.h"
#include "e2e/served_compatibility_document.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_destinations.h"
#include "virtual_serial/virtual_serial_gtest.h"

namespace vantrel::testing {
namespace {

// An uncalibrated board brings up the calibration reminder right after connecting, and its
// open-steps answer must lead to the calibration page.
TEST(Reminders, AnUncalibratedBoardIsRemindedOfAndCalibrateNowOpensTheCalibrationPage) {
  VANTREL_REQUIRE_VIRTUAL_SERIAL();
  BoardOnVirtualPort board({"--uncalibrated"});
  ASSERT_TRUE(board.running());
  // Without --demo the program reaches the board only through the virtual port's name passed to
  // connectAndIdentify.
  RunningProgram program({});
  ASSERT_TRUE(program.connectAndIdentify(board.portName(), kFactoryVersion));

  ASSERT_TRUE(program.answerDialog(QStringLiteral("calibration-reminder"),
                                   "calibrationReminder.openSteps"));
  // Both must hold together: the calibration page shown and no reminder dialog still open over it.
  EXPECT_TRUE(waitUntil([&] {
    return program.shown(QStringLiteral("calibration-page")) &&
           !program.shell().reminderDialogOpen();
  }));
  EXPECT_EQ(program.shell().selectedDestination(), destination::kCalibration);
}

TEST(Reminders, NewerFirmwareInTheCompatibilityDocumentIsRemindedOf) {
  // Served while it lives, this document names 0x30 as its newest firmware, above the board's own,
  // so connecting brings up the reminder.
  ServedCompatibilityDocument document(0x30, {0x21, 0x30});
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));

  // Answering later only closes the reminder, so the shell stays on the overview.
  ASSERT_TRUE(program.answerDialog(QStringLiteral("firmware-new-reminder"),
                                   "firmwareUpdateReminder.later"));
  EXPECT_TRUE(waitUntil([&] {
    return !program.shown(QStringLiteral("firmware-new-reminder")) &&
           !program.shell().reminderDialogOpen();
  }));
  EXPECT_EQ(program.shell().selectedDestination(), destination::kOverview);
  // At least one fetch shows the program asked the served document.
  EXPECT_GE(document.requestCount(), 1u);
}

}  // namespace
}  // namespace vantrel::testing
