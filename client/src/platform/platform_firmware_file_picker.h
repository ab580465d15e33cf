#pragma once

#include <QPointer>
#include <QWidget>

#include "features/firmware/firmware_file_picker.h"

namespace vantrel {

class Scheduler;

// The firmware file picker over the platform's file-open dialog: one existing file, filtered to
// "Firmware package" (*.bin), read whole once chosen (folders, devices and files over 16 MiB are
// refused unread). The dialog is window-modal over `parent` and does not block the event loop.
class PlatformFirmwareFilePicker final : public FirmwareFilePicker {
 public:
  static constexpr const char* kDialogObjectName = "firmware-file-dialog";

  PlatformFirmwareFilePicker(Scheduler& scheduler, QWidget* parent);

  // None when the user cancels (or the parent goes away while the dialog is open). A chosen path
  // that is no package file raises FirmwareFileException; one that cannot be read, StateError
  // with the system's reason.
  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override;

 private:
  Scheduler& scheduler_;
  QPointer<QWidget> parent_;
};

}  // namespace vantrel
