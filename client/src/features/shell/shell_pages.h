#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "features/recording/recording_card.h"
#include "shared/ui/save_file_chooser.h"

namespace vantrel {

class DeviceSessionController;
class DeviceSessionView;
class FirmwareUpgradeController;
class Scheduler;
class SensorRecordingController;
class SupportReportController;
class SerialConnectionController;
class UpgradeCalibrationGuard;

// What the shell hands to the page it creates for a destination.
struct ShellPageContext {
  std::shared_ptr<SerialConnectionController> serialController;
  std::shared_ptr<DeviceSessionView> session;
  // The session controller itself, for the pages that poll, calibrate or send raw bytes.
  std::shared_ptr<DeviceSessionController> sessionController;
  Scheduler* scheduler = nullptr;
  // Shows the firmware upgrade page in place of the overview.
  std::function<void()> openFirmwareUpgrade;
  // Selects the download destination.
  std::function<void()> openDownloads;
  // Taps on the about page's logo.
  std::function<void()> qcLogoTap;
  // The shell's upgrade controller, for the firmware upgrade page.
  std::shared_ptr<FirmwareUpgradeController> firmwareUpgradeController;
  // The shell's calibration guard for the upgrade, and the way from its notice to the wizard.
  std::shared_ptr<UpgradeCalibrationGuard> calibrationGuard;
  std::function<void()> openCalibration;
  // The shell's recorder, which outlives the dashboard, and where it asks for a file.
  std::shared_ptr<SensorRecordingController> recordingController;
  RecordingFileChooser chooseRecordingFile;
  // The shell's support report, offered on the overview, and where it asks for the file.
  std::shared_ptr<SupportReportController> supportReportController;
  SaveFileChooser chooseSupportReportFile;
};

// A new page for the destination, made inside `parent` (a page moved in after it is built has
// its style and layout worked out again); the overview destination shows the firmware upgrade
// page while `showFirmwareUpgrade` is set.
QWidget* createDestinationPage(int destination, bool showFirmwareUpgrade,
                               const ShellPageContext& context, QWidget* parent);

}  // namespace vantrel
