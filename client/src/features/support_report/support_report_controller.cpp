/*
 * Gathers the facts for a support report and writes them as JSON. save starts runSave, which
 * clears the last outcome, rereads the board's calibration and QC record through readBoardRecords,
 * then snapshots everything with currentFacts and writes the file; listeners are notified when
 * saving starts and when it ends.
 */
#include "features/support_report/support_report_controller.h"

#include <exception>

#include "features/device_session/device_run_mode.h"
#include "features/qc_info/qc_info_reader.h"
#include "shared/whole_file.h"

namespace vantrel {
namespace {

// Why the QC record is not in the report, for support to read.
constexpr const char* kQcNotConnected = "not connected";
constexpr const char* kQcInBootloader = "the board runs its bootloader";

}  // namespace

SupportReportController::SupportReportController(Sources sources)
    : sources_(std::move(sources)), recentSamples_(sources_.session) {}

SupportReportFacts SupportReportController::currentFacts() const {
  const auto& session = *sources_.session;
  SupportReportFacts facts;
  facts.environment = sources_.environment;
  facts.createdAtMs = sources_.wallClock();
  // Port and kept calibration are optional sources; when one is not given its fact stays empty.
  facts.port = sources_.currentPort ? sources_.currentPort() : std::nullopt;
  facts.connected = session.isConnected();
  facts.deviceInfo = session.deviceInfo();
  facts.calibration = session.calibrationData();
  if (sources_.keptCalibration) facts.keptCalibration = sources_.keptCalibration();
  facts.qcEntries = qcEntries_;
  facts.qcUnreadable = qcUnreadable_;
  facts.log = sources_.serial->logs();
  facts.samples.assign(recentSamples_.entries().begin(), recentSamples_.entries().end());
  facts.linkHealth = session.linkHealth();
  return facts;
}

Task<void> SupportReportController::save(std::string path) {
  // shared_from_this requires the controller to be owned by a shared_ptr; passing it into the
  // coroutine keeps the controller alive across its suspensions.
  return runSave(shared_from_this(), std::move(path));
}

Task<void> SupportReportController::runSave(std::shared_ptr<SupportReportController> /*keepAlive*/,
                                            std::string path) {
  // A second save while one runs returns at once and leaves the first one's outcome.
  if (saving_) co_return;
  saving_ = true;
  savedPath_.reset();
  errorMessage_.reset();
  errorUserMessage_.reset();
  notifyListeners();

  // Board records are read first so the facts taken below carry the fresh QC entries.
  co_await readBoardRecords();
  try {
    writeWholeFile(path, supportReportJson(currentFacts()).dump(2) + "\n");
    savedPath_ = path;
  } catch (const std::exception& error) {
    // Building, serializing or writing may throw; the saved path stays cleared after a failure.
    errorMessage_ = error.what();
    errorUserMessage_ = UserMessage("supportReport.writeFailed", {{"error", error.what()}});
  }
  saving_ = false;
  notifyListeners();
}

Task<void> SupportReportController::readBoardRecords() {
  const auto session = sources_.session;
  // Cleared before the early returns so an unreachable board never shows an earlier report's
  // entries.
  qcEntries_.clear();
  const auto& info = session->deviceInfo();
  if (!session->isConnected() || !info) {
    qcUnreadable_ = kQcNotConnected;
    co_return;
  }
  // Any run mode other than normal gets the bootloader reason.
  if (info->runMode() != DeviceRunMode::normal) {
    qcUnreadable_ = kQcInBootloader;
    co_return;
  }
  // A board that does not answer leaves the values it answered last; the report says so through
  // the link health.
  try {
    co_await session->queryCalibrationData();
  } catch (...) {
  }
  auto reader = std::make_shared<QcInfoReader>(session, sources_.qcTranslate);
  co_await reader->refresh();
  qcEntries_ = reader->entries();
  qcUnreadable_ = reader->errorMessage();
  reader->dispose();
}

}  // namespace vantrel
