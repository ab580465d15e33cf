// Restarting the board from the overview: it goes quiet while it boots, comes back and is
// identified again, and the user never sees an error on the way.

#include <gtest/gtest.h>

#include <QtGlobal>

#include "e2e/running_program.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/ui_text.h"

namespace vantrel::testing {
namespace {

// The demo board's boot silence while this lives; the board's own when `bootTime` is null. Made
// before the program starts, which makes the board.
class DemoBoardBootTime {
 public:
  explicit DemoBoardBootTime(const char* bootTime) {
    if (bootTime) qputenv(kVariable, bootTime);
  }
  ~DemoBoardBootTime() { qunsetenv(kVariable); }
  DemoBoardBootTime(const DemoBoardBootTime&) = delete;
  DemoBoardBootTime& operator=(const DemoBoardBootTime&) = delete;

 private:
  static constexpr const char* kVariable = "VANTREL_DEMO_BOOT_TIME";
};

class Restart : public ::testing::TestWithParam<const char*> {};

TEST_P(Restart, TheRestartedBoardIsIdentifiedAgainWithoutAnyErrorShown) {
  const DemoBoardBootTime bootTime(GetParam());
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

INSTANTIATE_TEST_SUITE_P(BootSilences, Restart, ::testing::Values(nullptr, "1s", "3s"),
                         [](const auto& info) {
                           return info.param ? std::string("Boot") + info.param
                                             : std::string("DefaultBoot");
                         });

}  // namespace
}  // namespace vantrel::testing
