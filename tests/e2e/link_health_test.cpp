// The link health while the dashboard polls: opened from the connection pill in the top bar, its
// figures follow the link as long as it is open.

#include <gtest/gtest.h>

#include <QLabel>

#include "e2e/running_program.h"
#include "features/shell/shell_destinations.h"
#include "shared/ui/ui_text.h"

namespace vantrel::testing {
namespace {

TEST(LinkHealth, ThePanelFromTheConnectionPillCountsWhileTheBoardIsPolled) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  ASSERT_TRUE(program.openDestination(destination::kRealtime));
  ASSERT_TRUE(program.click(QStringLiteral("debug-dashboard-start-button")));

  ASSERT_TRUE(program.click(QStringLiteral("connection-status-pill")));
  auto* samples =
      program.waitForShown<QLabel>(QStringLiteral("link-health-value-linkHealth.samples"));
  ASSERT_NE(samples, nullptr);
  auto* answers = program.shown<QLabel>(QStringLiteral("link-health-value-linkHealth.answers"));
  auto* roundTrip =
      program.shown<QLabel>(QStringLiteral("link-health-value-linkHealth.roundTripLast"));
  ASSERT_TRUE(answers && roundTrip);
  // The panel redraws itself from the counters while it is open: the samples go on rising.
  const int first = samples->text().toInt();
  EXPECT_TRUE(waitUntil([&] { return samples->text().toInt() >= first + 10; }))
      << samples->text().toStdString();
  EXPECT_GE(answers->text().toInt(), 1) << answers->text().toStdString();
  EXPECT_TRUE(roundTrip->text().endsWith(QStringLiteral("ms"))) << roundTrip->text().toStdString();
  EXPECT_EQ(program.shown<QLabel>(QStringLiteral("link-health-value-linkHealth.timeouts"))->text(),
            QStringLiteral("0"));

  ASSERT_TRUE(program.answerDialog(QStringLiteral("link-health-dialog"), "linkHealth.close"));
  EXPECT_TRUE(waitUntil([&] { return !program.shown(QStringLiteral("link-health-dialog")); }));
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

}  // namespace
}  // namespace vantrel::testing
