/*
 * Reports an upgrade's calibration guard to the command-line user. createCalibrationGuard ties the
 * guard to the link's session and to a store in the shared user settings. printCalibrationNotice
 * turns the guard's notice into localized text, and calibrationCheckJson gives the same facts as
 * JSON.
 */
#include "upgrade_calibration_output.h"

#include <array>
#include <string>

#include "features/record_json/record_json.h"
#include "platform/settings_kept_calibration_store.h"

namespace vantrel::cli {

namespace {

// Values of one kind as numbers, each led by a space: line values 3 and 7 give " 3 7", and a
// missing reading gives " -".
std::string valuesText(const std::optional<CalibrationData>& data, bool line) {
  if (!data) return " -";
  std::string text;
  for (const int value : line ? data->line() : data->background())
    text += " " + std::to_string(value);
  return text;
}

nlohmann::ordered_json orNull(const std::optional<CalibrationData>& data) {
  return data ? calibrationJson(*data) : nlohmann::ordered_json();
}

}  // namespace

std::shared_ptr<UpgradeCalibrationGuard> createCalibrationGuard(BoardLink& link) {
  return std::make_shared<UpgradeCalibrationGuard>(
      link.session(), std::make_shared<SettingsKeptCalibrationStore>(userSettings()));
}

void printCalibrationNotice(CliOutput& output, const UpgradeCalibrationGuard& guard) {
  const CalibrationKeepNotice notice = guard.notice();
  if (notice == CalibrationKeepNotice::none) return;
  const std::string name(calibrationKeepNoticeName(notice));
  const std::string title = output.tr("firmwareCalibration.title." + name);
  const std::string message = output.tr("firmwareCalibration.message." + name);
  // Notices that are not after-upgrade ones go out as a single note, with title and message joined
  // by ". ".
  if (!isAfterUpgradeNotice(notice)) {
    output.note(title + ". " + message);
    return;
  }
  if (output.json()) return;
  output.line(title);
  output.line(message);
  // For readFailedAfter the value lines are left out. Every other after-upgrade notice prints
  // background, then line, each as a before row and an after row.
  if (notice != CalibrationKeepNotice::readFailedAfter) {
    const std::array<std::pair<const char*, bool>, 2> kinds{
        {{"background", false}, {"line", true}}};
    for (const auto& [kind, line] : kinds) {
      output.line(output.tr(std::string("firmwareCalibration.") + kind + "Before") + ":" +
                  valuesText(guard.before(), line));
      output.line(output.tr(std::string("firmwareCalibration.") + kind + "After") + ":" +
                  valuesText(guard.after(), line));
    }
  }
  output.line(output.tr("firmwareCalibration.cliHint"));
}

nlohmann::ordered_json calibrationCheckJson(const UpgradeCalibrationGuard& guard) {
  return {{"notice", calibrationKeepNoticeName(guard.notice())},
          {"before", orNull(guard.before())},
          {"after", orNull(guard.after())}};
}

}  // namespace vantrel::cli
