// Upgrading the simulated board with a package made by vantrel-make-package: upgrade mode, the
// file dialog, the confirmations, the progress to the end and the board back with its new
// firmware.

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
#include "features/firmware_page/platform_firmware_file_picker.h"
#include "features/shell/shell_destinations.h"
#include "integration/board_sim_process.h"
#include "shared/ui/status_pill.h"

namespace vantrel::testing {
namespace {

// Upgrade mode is entered right after connecting, while the connection-time checks may still be
// reading the calibration.
TEST(FirmwareUpgrade, APackageChosenInTheFileDialogIsWrittenAndTheBoardComesBackWithIt) {
  QTemporaryDir folder;
  const QString package = folder.filePath(QStringLiteral("vantrel-2.2.bin"));
  ASSERT_EQ(runProgram({VANTREL_MAKE_PACKAGE, "--output", package.toStdString(), "--version",
                        "0x22", "--image-size", "4096"}),
            0);
  // The board may run the new firmware, and nothing newer is out (so no reminder comes up).
  ServedCompatibilityDocument document("0x22", R"(["0x21", "0x22"])");
  RunningProgram program({"--demo"});
  ASSERT_TRUE(program.connectAndIdentify(kDemoPort, kFactoryVersion));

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

  ASSERT_TRUE(program.openDestination(destination::kOverview));
  EXPECT_TRUE(waitUntil([&] { return program.showsIdentifiedBoard(QStringLiteral("2.2")); }))
      << program.shownSoftwareVersion().toStdString();
  EXPECT_EQ(program.visibleErrorTexts(), QStringList());
}

}  // namespace
}  // namespace vantrel::testing
