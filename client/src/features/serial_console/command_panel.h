#pragma once

#include <QLabel>
#include <exception>
#include <memory>

#include "shared/async/task.h"
#include "shared/ui/save_file_chooser.h"
#include "shared/ui/section_card.h"

namespace vantrel {
class AppButton;
class DeviceSessionController;
class Scheduler;
class SerialConnectionController;
}  // namespace vantrel

namespace vantrel::serial_console {

// The quick commands: a raw ping, one sensor-data query and a board restart, each usable while
// connected, and clearing or saving the log, usable while it holds anything. Commands are not
// serialized here: a second press while one runs starts another, and the session refuses what it
// cannot take.
class CommandPanel : public SectionCard {
  Q_OBJECT

 public:
  CommandPanel(std::shared_ptr<SerialConnectionController> serial,
               std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
               SaveFileChooser chooseLogFile, QWidget* parent = nullptr);

  void refresh();
  // Clears the last failure, then runs `command`; its failure is shown until the next command.
  void runCommand(Task<void> command);
  // Asks where to save the log and saves it there, as text or, for a ".csv" file, as CSV.
  void saveLog();

  AppButton* pingButton() const { return ping_; }
  AppButton* readSensorsButton() const { return readSensors_; }
  AppButton* restartButton() const { return restart_; }
  AppButton* clearLogButton() const { return clearLog_; }
  AppButton* saveLogButton() const { return saveLog_; }
  QLabel* failureLabel() const { return failure_; }
  // Where the log was saved, or why it could not be.
  QLabel* saveStatusLabel() const { return saveStatus_; }

 private:
  std::shared_ptr<SerialConnectionController> serial_;
  std::shared_ptr<DeviceSessionController> session_;
  Scheduler& scheduler_;
  SaveFileChooser chooseLogFile_;
  std::exception_ptr failureError_;

  AppButton* ping_;
  AppButton* readSensors_;
  AppButton* restart_;
  QLabel* failure_;
  AppButton* clearLog_;
  AppButton* saveLog_;
  QLabel* saveStatus_;
};

}  // namespace vantrel::serial_console
