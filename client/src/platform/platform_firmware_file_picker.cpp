/*
 * Opens a non-blocking file dialog for one existing .bin file and turns its outcome into a
 * coroutine result through a shared completer. The dialog deletes itself when closed. Both its
 * finished signal and its destruction settle the completer, so accepting, cancelling and a parent
 * that goes away all resume the waiting task. A chosen path is then read as a firmware package.
 */
#include "platform/platform_firmware_file_picker.h"

#include <QFileDialog>
#include <filesystem>
#include <memory>

#include "features/firmware/firmware_file_reader.h"
#include "shared/async/completer.h"

namespace vantrel {

PlatformFirmwareFilePicker::PlatformFirmwareFilePicker(Scheduler& scheduler, QWidget* parent)
    : scheduler_(scheduler), parent_(parent) {}

Task<std::optional<FirmwareFileSelection>> PlatformFirmwareFilePicker::pickFirmwareFile() {
  auto chosen = std::make_shared<Completer<std::optional<QString>>>(scheduler_);
  auto* dialog = new QFileDialog(parent_);
  dialog->setObjectName(QString::fromLatin1(kDialogObjectName));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilter(QStringLiteral("Firmware package (*.bin)"));
  QObject::connect(dialog, &QFileDialog::finished, [chosen, dialog](int result) {
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) {
      chosen->complete(std::optional<QString>(files.first()));
    } else {
      chosen->complete(std::optional<QString>());
    }
  });
  // Settles the wait also when the dialog is destroyed without finishing, as when its parent goes
  // away.
  QObject::connect(dialog, &QObject::destroyed,
                   [chosen] { chosen->complete(std::optional<QString>()); });
  dialog->open();

  const std::optional<QString> path = co_await chosen->future();
  if (!path) co_return std::nullopt;
  co_return readFirmwarePackageFile(std::filesystem::path(path->toStdU16String()));
}

}  // namespace vantrel
