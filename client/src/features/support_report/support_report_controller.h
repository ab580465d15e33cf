#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "features/device_session/device_session_controller.h"
#include "features/qc_info/qc_reply_decoder.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_connection/serial_port_descriptor.h"
#include "features/support_report/recent_sensor_samples.h"
#include "features/support_report/support_report.h"
#include "i18n/user_message.h"
#include "shared/async/task.h"
#include "shared/change_notifier.h"

namespace vantrel {

// Writes the support report: it reads the calibration values and the QC record afresh from a
// board that is connected and running its application, then puts them in one JSON file with the
// tool's environment, the port, the identity, the serial log, the samples of the last five
// seconds (it keeps them from its creation on) and the link health. Shared by the overview page
// and the command-line tool. Notifies after every change.
class SupportReportController : public ChangeNotifier,
                                public std::enable_shared_from_this<SupportReportController> {
 public:
  struct Sources {
    std::shared_ptr<SerialConnectionController> serial;
    std::shared_ptr<DeviceSessionController> session;
    ToolEnvironment environment;
    // The port of the current or last connection, when known.
    std::function<std::optional<SerialPortDescriptor>()> currentPort;
    // The QC entries' texts, in the language the report is made in.
    QcTranslate qcTranslate;
    // Wall-clock milliseconds since the epoch, for the report's time.
    std::function<std::int64_t()> wallClock;
    // The calibration values kept for the connected board before upgrades; none when not given.
    std::function<std::optional<CalibrationData>()> keptCalibration = {};
  };

  explicit SupportReportController(Sources sources);

  bool isSaving() const { return saving_; }
  // Where the last report went; none before one was written or after a failure.
  const std::optional<std::string>& savedPath() const { return savedPath_; }
  // Why the last report could not be written: the system's reason, and its translatable form.
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  const std::optional<UserMessage>& errorUserMessage() const { return errorUserMessage_; }

  // Collects and writes the report to `path`. Never fails: a failure is kept in the error fields.
  // Does nothing while a report is being written.
  Task<void> save(std::string path);

  // What the report would hold now, without reading anything from the board.
  SupportReportFacts currentFacts() const;

 private:
  Task<void> runSave(std::shared_ptr<SupportReportController> keepAlive, std::string path);
  Task<void> readBoardRecords();

  Sources sources_;
  RecentSensorSamples recentSamples_;
  std::vector<QcInfoEntry> qcEntries_;
  std::optional<std::string> qcUnreadable_;
  bool saving_ = false;
  std::optional<std::string> savedPath_;
  std::optional<std::string> errorMessage_;
  std::optional<UserMessage> errorUserMessage_;
};

}  // namespace vantrel
