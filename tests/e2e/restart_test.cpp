// Restarting the board from the overview: it goes quiet while it boots, comes back and is
// identified again, and the user never sees an error on the way.

#include <gtest/gtest.h>

#include "e2e/running_program.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/ui_text.h"

namespace vantrel::testing {
namespace {

TEST(Restart, TheRestartedBoardIsIdentifiedAgainWithoutAnyErrorShown) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  const auto notice = [&] {
    const auto* pill = program.shown<StatusPill>(QStringLiteral("notice-pill"));
    return pill ? pill->label() : QString();
  };

  ASSERT_TRUE(program.click(QStringLiteral("overview-restart-button")));
  ASSERT_TRUE(program.answerDialog(QStringLiteral("overview-restart-dialog"),
                                   "overview.restartDialog.confirm"));
  bool restarting = false;
  QStringList errors;
  const bool back = waitUntil([&] {
    errors << program.visibleErrorTexts();
    restarting = restarting || notice() == uiTr("notice.restartRequested");
    return restarting && notice() == uiTr("notice.deviceInfoLoaded") &&
           program.showsIdentifiedBoard(kFactoryVersion);
  });
  EXPECT_TRUE(restarting);
  EXPECT_TRUE(back) << notice().toStdString();
  errors.removeDuplicates();
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace vantrel::testing
