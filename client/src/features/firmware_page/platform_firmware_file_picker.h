#pragma once

#include <QPointer>
#include <QWidget>

#include "features/firmware/firmware_file_picker.h"

namespace vantrel {

class Scheduler;

// The firmware file picker over the platform's file-open dialog: one existing file, filtered to
// "Firmware package" (*.bin), read whole once chosen. The dialog is window-modal over `parent`
// and does not block the event loop.
class PlatformFirmwareFilePicker final : public FirmwareFilePicker {
 public:
  static constexpr const char* kDialogObjectName = "firmware-file-dialog";

  PlatformFirmwareFilePicker(Scheduler& scheduler, QWidget* parent);

  // None when the user cancels (or the parent goes away while the dialog is open). A chosen
  // file that cannot be read raises StateError with the system's reason.
  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override;

 private:
  Scheduler& scheduler_;
  QPointer<QWidget> parent_;
};

// Reads the whole file; its name is the last part of the path.
FirmwareFileSelection readFirmwareFile(const QString& path);

}  // namespace vantrel
