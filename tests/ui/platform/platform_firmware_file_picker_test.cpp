/*
 * Drives the platform firmware file picker through its real file dialog on the offscreen platform,
 * finding the dialog by object name under the parent window and accepting or rejecting it
 * directly. The checks cover the dialog's settings, the chosen file read whole with its base name,
 * cancelling, the parent being destroyed, and a chosen path that is no regular file. Each pick is
 * a task started by hand and finished by running the virtual scheduler.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <memory>

#include "features/firmware/firmware_file_exception.h"
#include "platform/platform_firmware_file_picker.h"
#include "shared/async/virtual_scheduler.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

// The real file dialog on the offscreen platform, answered as a user would.
class PlatformFirmwareFilePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::uiApplication();
    window = std::make_unique<QWidget>();
    // The window is the dialog's parent, which is how openDialog finds it among the window's
    // children.
    picker = std::make_unique<PlatformFirmwareFilePicker>(scheduler, window.get());
    window->show();
    ASSERT_TRUE(folder.isValid());
  }

  QString writeFile(const char* name, const QByteArray& content) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    // EXPECT rather than ASSERT, since ASSERT cannot return from a function that returns a value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  QFileDialog* openDialog() const {
    return window->findChild<QFileDialog*>(
        QString::fromLatin1(PlatformFirmwareFilePicker::kDialogObjectName));
  }

  VirtualScheduler scheduler;
  std::unique_ptr<QWidget> window;
  QTemporaryDir folder;
  // Declared last, so the picker is destroyed before the window it opens dialogs under.
  std::unique_ptr<PlatformFirmwareFilePicker> picker;
};

TEST_F(PlatformFirmwareFilePickerTest, OffersOneFirmwarePackageAndReadsTheChosenFileWhole) {
  // The explicit length of 7 keeps the zero byte and everything after it; the bytes must come back
  // unchanged.
  const QString path = writeFile("app-v2.bin", QByteArray("G8FW\x00\x01\xFE", 7));
  auto task = picker->pickFirmwareFile();
  task.start();
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Firmware package (*.bin)")});
  EXPECT_TRUE(dialog->isModal());
  // The dialog is open and modal, but the pick only ends when the dialog is answered.
  EXPECT_FALSE(task.isReady());

  dialog->selectFile(path);
  static_cast<QDialog*>(dialog)->accept();  // as the open button does
  scheduler.runUntilIdle();
  ASSERT_TRUE(task.isReady());
  const std::optional<FirmwareFileSelection> chosen = task.result();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->name, "app-v2.bin");
  EXPECT_EQ(chosen->bytes, (Bytes{'G', '8', 'F', 'W', 0x00, 0x01, 0xFE}));
}

TEST_F(PlatformFirmwareFilePickerTest, CancellingYieldsNone) {
  auto task = picker->pickFirmwareFile();
  task.start();
  ASSERT_NE(openDialog(), nullptr);
  openDialog()->reject();
  scheduler.runUntilIdle();
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(task.result(), std::nullopt);
}

TEST_F(PlatformFirmwareFilePickerTest, ParentGoingAwayEndsThePickWithNone) {
  auto other = std::make_unique<QWidget>();
  PlatformFirmwareFilePicker orphaned(scheduler, other.get());
  auto task = orphaned.pickFirmwareFile();
  task.start();
  // Destroying the parent destroys the dialog with it, and the pick must still end with none.
  other.reset();
  scheduler.runUntilIdle();
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(task.result(), std::nullopt);
}

// A path typed into the dialog may name a device: it is refused, not read without end.
TEST_F(PlatformFirmwareFilePickerTest, ChosenPathThatIsNoRegularFileIsRefusedUnread) {
  auto task = picker->pickFirmwareFile();
  task.start();
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // Reading /dev/zero would never reach an end, so the path has to be refused before any read.
  dialog->selectFile(QStringLiteral("/dev/zero"));
  static_cast<QDialog*>(dialog)->accept();
  scheduler.runUntilIdle();
  ASSERT_TRUE(task.isReady());
  try {
    task.result();
    FAIL() << "no error";
  } catch (const FirmwareFileException& error) {
    EXPECT_EQ(error.code(), FirmwareFileErrorCode::notRegularFile);
  }
}

}  // namespace
}  // namespace vantrel
