// The support report saved from the overview: the save dialog, the file where the user put it,
// and what support finds in it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "e2e/running_program.h"
#include "shared/ui/ui_text.h"

namespace vantrel::testing {
namespace {

// Answers the next save dialog as a user would: the file name typed in, then Save. The dialog
// runs its own event loop, so this waits for it from a timer.
class SaveDialogAnswer {
 public:
  explicit SaveDialogAnswer(QString path) : path_(std::move(path)) {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      if (!name || !buttons) return;
      name->setText(path_);
      QPushButton* save = buttons->button(QDialogButtonBox::Save);
      if (save && save->isEnabled()) QTest::mouseClick(save, Qt::LeftButton);
      answered_ = true;
    });
    timer_.start();
  }
  bool answered() const { return answered_; }

 private:
  QString path_;
  QTimer timer_;
  bool answered_ = false;
};

TEST(SupportReport, SavedFromTheOverviewHoldsTheBoardAndTheTool) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("support.json"));

  SaveDialogAnswer answer(path);
  ASSERT_TRUE(program.click(QStringLiteral("support-report-save-button")));
  auto* status = program.waitForShown<QLabel>(QStringLiteral("support-report-status"));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(answer.answered());
  EXPECT_TRUE(waitUntil([&] {
    return status->text() == uiTr("supportReport.saved", {{"path", path.toStdString()}});
  })) << status->text().toStdString();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto report = nlohmann::json::parse(file.readAll().toStdString());
  for (const char* member :
       {"report", "createdAtMs", "tool", "port", "connected", "device", "calibration",
        "keptCalibration", "qc", "serialLog", "samples", "linkHealth"}) {
    EXPECT_TRUE(report.contains(member)) << member;
  }
  EXPECT_EQ(report.at("port").at("name"), "SIM");
  EXPECT_EQ(report.at("device").at("softwareVersion"), "2.1");
  EXPECT_EQ(report.at("calibration").at("background").size(), 8u);
  EXPECT_EQ(report.at("qc").at("entries").size(), 7u);
  EXPECT_FALSE(report.at("serialLog").empty());
}

}  // namespace
}  // namespace vantrel::testing
