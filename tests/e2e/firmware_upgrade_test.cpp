// Upgrading the simulated board with a package made by vantrel-make-package: upgrade mode, the
// file dialog, the confirmations, the progress to the end and the board back with its new
// firmware; and the notice that follows an upgrade that lost the board's calibration.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "e2e/running_program.h"
#include "e2e/served_compatibility_document.h"
#include "features/shell/shell_destinations.h"
#include "integration/board_sim_process.h"
#include "platform/platform_firmware_file_picker.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/ui_text.h"

namespace vantrel::testing {
namespace {

// A package made by vantrel-make-package (version 2.2), and a compatibility document that lets
// the board run it and knows nothing newer (so no reminder comes up).
class FirmwareUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runProcess({VANTREL_MAKE_PACKAGE, "--output", package.toStdString(), "--version",
                          "0x22", "--image-size", "4096"})
                  .exitCode,
              0);
  }

  // From the overview: upgrade mode, the package chosen in the file dialog, the confirmed start,
  // the progress to 100% and the completion dialog answered.
  void upgradeThroughTheFirmwarePage(RunningProgram& program) const {
    ASSERT_TRUE(program.click(QStringLiteral("overview-firmware-button")));
    ASSERT_TRUE(program.click(QStringLiteral("firmware-enter-button")));
    // The board restarts into its bootloader, which lets a package be chosen.
    ASSERT_TRUE(program.click(QStringLiteral("firmware-select-button")))
        << program.shown<StatusPill>(QStringLiteral("run-mode-pill"))->label().toStdString() << " "
        << program.visibleErrorTexts().join(' ').toStdString();
    QPointer<QFileDialog> dialog = program.waitForShown<QFileDialog>(
        QString::fromLatin1(PlatformFirmwareFilePicker::kDialogObjectName));
    ASSERT_TRUE(dialog);
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(fileName && buttons);
    ASSERT_TRUE(program.click(fileName));
    // The path is pasted: typed a key at a time, every "/" would move the dialog's folder and the
    // completion list along.
    QApplication::clipboard()->setText(package);
    QTest::keyClick(fileName, Qt::Key_V, Qt::ControlModifier);
    // A completion list that is open takes the first press away.
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    EXPECT_TRUE(waitUntil([&] {
      if (dialog && dialog->isVisible() && open->isEnabled())
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
      return !dialog || !dialog->isVisible();
    }));
    auto* version = program.waitForShown<QLabel>(QStringLiteral("firmware-metadata-version"));
    ASSERT_NE(version, nullptr) << program.visibleErrorTexts().join(' ').toStdString();

    ASSERT_TRUE(program.click(QStringLiteral("firmware-start-button")));
    ASSERT_TRUE(program.answerDialog(QStringLiteral("firmware-start-dialog"),
                                     "firmware.startDialog.confirm"));
    auto* percent = program.waitForShown<QLabel>(QStringLiteral("firmware-progress-percent"));
    ASSERT_NE(percent, nullptr) << program.visibleErrorTexts().join(' ').toStdString();
    EXPECT_TRUE(waitUntil([&] { return percent->text() == QStringLiteral("100%"); }, 60s))
        << percent->text().toStdString() << " "
        << program.visibleErrorTexts().join(' ').toStdString();
    ASSERT_TRUE(program.answerDialog(QStringLiteral("firmware-complete-dialog"),
                                     "firmware.completeDialog.ok"));
  }

  QTemporaryDir folder;
  const QString package = folder.filePath(QStringLiteral("vantrel-2.2.bin"));
  ServedCompatibilityDocument document{0x22, {0x21, 0x22}};
};

// Upgrade mode is entered right after connecting, while the connection-time checks may still be
// reading the calibration.
TEST_F(FirmwareUpgrade, APackageChosenInTheFileDialogIsWrittenAndTheBoardComesBackWithIt) {
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));

  ASSERT_NO_FATAL_FAILURE(upgradeThroughTheFirmwarePage(program));

  // The calibration came through the upgrade: nothing to tell.
  EXPECT_EQ(program.shown(QStringLiteral("firmware-calibration-card")), nullptr);
  ASSERT_TRUE(program.openDestination(destination::kOverview));
  EXPECT_TRUE(waitUntil([&] { return program.showsIdentifiedBoard(QStringLiteral("2.2")); }))
      << program.shownSoftwareVersion().toStdString();
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

// The demo board is set to lose its calibration in the upgrade's erase.
TEST_F(FirmwareUpgrade, AnUpgradeThatClearsTheCalibrationIsToldAndLeadsToTheWizard) {
  qputenv("VANTREL_DEMO_UPGRADE_CLEARS_CALIBRATION", "1");
  RunningProgram program({"--demo"});
  qunsetenv("VANTREL_DEMO_UPGRADE_CLEARS_CALIBRATION");
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));

  ASSERT_NO_FATAL_FAILURE(upgradeThroughTheFirmwarePage(program));

  auto* title = program.waitForShown<QLabel>(QStringLiteral("firmware-calibration-title"));
  ASSERT_NE(title, nullptr) << program.visibleErrorTexts().join(' ').toStdString();
  EXPECT_EQ(title->text(), uiTr("firmwareCalibration.title.cleared"));
  // Channel 1's background before the upgrade (the demo board's own) and after it.
  EXPECT_EQ(program.shown<QLabel>(QStringLiteral("firmware-calibration-value-0-0"))->text(),
            QStringLiteral("208"));
  EXPECT_EQ(program.shown<QLabel>(QStringLiteral("firmware-calibration-value-1-0"))->text(),
            QStringLiteral("0"));

  ASSERT_TRUE(program.click(QStringLiteral("firmware-calibration-open-wizard")));
  EXPECT_NE(program.waitForShown(QStringLiteral("calibration-page")), nullptr);
}

}  // namespace
}  // namespace vantrel::testing
