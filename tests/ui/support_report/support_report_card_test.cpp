/*
 * Exercises SupportReportCard against a SupportReportController fed by a simulated board on a
 * virtual scheduler. The card asks a file-chooser callback for a path and passes it a suggested
 * name; the fixture records that name and answers with chosen, where an empty optional acts as a
 * cancelled choice. Saving runs on the scheduler, so clickSave advances it until the controller
 * reports it is no longer saving.
 */
#include "features/support_report/support_report_card.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "features/support_report/support_report_controller.h"
#include "shared/ui/button_icon_label.h"
#include "support/simulated_board_link.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

class SupportReportCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::useLocale(AppLocale::en());
    link.connect();
    report = std::make_shared<SupportReportController>(SupportReportController::Sources{
        link.serial, link.session, ToolEnvironment{"1.0", "Test OS", "6.4"},
        [] {
          return SerialPortDescriptor{"SIM", std::nullopt};
        },
        [](std::string_view key) { return std::string(key); }, [] { return std::int64_t{0}; }});
    card = std::make_unique<SupportReportCard>(report, scheduler, [this](const QString& name) {
      suggested = name;
      return chosen;
    });
  }
  void TearDown() override {
    // The card goes before the controller it was built on.
    card.reset();
    report.reset();
  }
  void clickSave() {
    card->saveButton()->click();
    ASSERT_TRUE(testing::advanceUntil(
        scheduler, [this] { return !report->isSaving(); }, std::chrono::seconds(10)));
  }

  // Declared before link, which is built with it, so it exists first and is destroyed last.
  VirtualScheduler scheduler;
  testing::SimulatedBoardLink link{scheduler, sim::BoardSettings{}};
  std::shared_ptr<SupportReportController> report;
  std::unique_ptr<SupportReportCard> card;
  QTemporaryDir directory;
  std::optional<QString> chosen;
  QString suggested;
};

TEST_F(SupportReportCardTest, SavesWhereTheUserChoseAndSaysWhere) {
  chosen = QDir(directory.path()).filePath(QStringLiteral("report.json"));
  EXPECT_TRUE(card->statusLabel()->isHidden());
  EXPECT_EQ(card->saveButton()->caption()->label(), testing::text("supportReport.save"));
  clickSave();
  EXPECT_EQ(suggested, QStringLiteral("vantrel-support-report.json"));
  EXPECT_TRUE(QFile::exists(*chosen));
  EXPECT_EQ(card->statusLabel()->text(),
            testing::text("supportReport.saved", {{"path", chosen->toStdString()}}));
  EXPECT_TRUE(card->saveButton()->isEnabled());
}

TEST_F(SupportReportCardTest, AnUnwritableFileIsShownAsAnErrorWithTheReason) {
  // The subdirectory does not exist, so opening the file fails and the card shows the system's
  // reason in the error role.
  chosen = QDir(directory.path()).filePath(QStringLiteral("missing/report.json"));
  clickSave();
  EXPECT_EQ(card->statusLabel()->text(),
            testing::text("supportReport.writeFailed", {{"error", "No such file or directory"}}));
  EXPECT_EQ(card->statusLabel()->property("role").toString(), QStringLiteral("error"));
}

// chosen stays empty, so the chooser answers as if cancelled: no saved path, no error and no
// status.
TEST_F(SupportReportCardTest, ACancelledChoiceWritesNothing) {
  clickSave();
  EXPECT_EQ(suggested, QStringLiteral("vantrel-support-report.json"));
  EXPECT_FALSE(report->savedPath());
  EXPECT_FALSE(report->errorMessage());
  EXPECT_TRUE(card->statusLabel()->isHidden());
}

}  // namespace
}  // namespace vantrel
