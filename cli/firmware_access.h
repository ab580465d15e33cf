#pragma once

#include <memory>
#include <string>

#include "board_link.h"
#include "features/firmware/firmware_file_picker.h"
#include "features/firmware/firmware_upgrade_controller.h"

namespace vantrel::cli {

// The firmware upgrade controller over a board link, as the GUI's shell makes it: the
// compatibility document fetched over HTTP from the build's address (or
// VANTREL_COMPATIBILITY_URL), and `filePicker` in place of the file dialog.
std::shared_ptr<FirmwareUpgradeController> createUpgradeController(
    BoardLink& link, std::shared_ptr<FirmwareFilePicker> filePicker);

// Disposes the controller when the command ends, however it ends.
class UpgradeControllerScope {
 public:
  explicit UpgradeControllerScope(std::shared_ptr<FirmwareUpgradeController> controller)
      : controller_(std::move(controller)) {}
  ~UpgradeControllerScope() { controller_->dispose(); }
  UpgradeControllerScope(const UpgradeControllerScope&) = delete;
  UpgradeControllerScope& operator=(const UpgradeControllerScope&) = delete;

  FirmwareUpgradeController& operator*() const { return *controller_; }
  FirmwareUpgradeController* operator->() const { return controller_.get(); }

 private:
  std::shared_ptr<FirmwareUpgradeController> controller_;
};

// The package named on the command line, offered where the GUI opens its file dialog.
class PackageFilePicker final : public FirmwareFilePicker {
 public:
  // Reads the whole file; CliFailure (usage) when it cannot be read or is no package file at all
  // (a folder, a device, more than 16 MiB), before any of it is read.
  static std::shared_ptr<PackageFilePicker> read(const std::string& path);

  Task<std::optional<FirmwareFileSelection>> pickFirmwareFile() override;

 private:
  explicit PackageFilePicker(FirmwareFileSelection selection) : selection_(std::move(selection)) {}
  FirmwareFileSelection selection_;
};

}  // namespace vantrel::cli
