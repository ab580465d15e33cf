/*
 * Turns the collected support-report facts into one ordered JSON document, whose keys appear in
 * the order they are inserted here.
 */
#include "features/support_report/support_report.h"

#include "features/device_session/link_health_rows.h"
#include "features/record_json/record_json.h"
#include "features/serial_console/log_time_format.h"

namespace vantrel {
namespace {

template <typename T, typename ToJson>
nlohmann::ordered_json orNull(const std::optional<T>& value, ToJson toJson) {
  return value ? toJson(*value) : nlohmann::ordered_json();
}

}  // namespace

nlohmann::ordered_json supportReportJson(const SupportReportFacts& facts) {
  nlohmann::ordered_json qc = nlohmann::ordered_json::array();
  for (const auto& entry : facts.qcEntries)
    qc.push_back(qcEntryJson(entry));
  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  for (const auto& entry : facts.log) {
    // Any direction other than tx is written as rx.
    log.push_back({{"time", formatLogTimestamp(entry.timestamp)},
                   {"direction", entry.direction == SerialLogDirection::tx ? "tx" : "rx"},
                   {"hex", entry.hex}});
  }
  nlohmann::ordered_json samples = nlohmann::ordered_json::array();
  // Each sample keeps its arrival time in wall-clock milliseconds next to the decoded values.
  for (const auto& entry : facts.samples)
    samples.push_back(sampleJson(entry.sample, entry.timeMs));

  // The qc object always holds both keys; unreadable is null when no reason was recorded.
  return {
      {"report", "vantrel-support-report"},
      {"createdAtMs", facts.createdAtMs},
      {"tool",
       {{"version", facts.environment.toolVersion},
        {"operatingSystem", facts.environment.operatingSystem},
        {"qtVersion", facts.environment.qtVersion}}},
      {"port", orNull(facts.port, portJson)},
      {"connected", facts.connected},
      {"device", orNull(facts.deviceInfo, deviceInfoJson)},
      {"calibration", orNull(facts.calibration, calibrationJson)},
      {"keptCalibration", orNull(facts.keptCalibration, calibrationJson)},
      {"qc",
       {{"entries", qc},
        {"unreadable", facts.qcUnreadable ? nlohmann::ordered_json(*facts.qcUnreadable)
                                          : nlohmann::ordered_json()}}},
      {"serialLog", log},
      {"samples", samples},
      {"linkHealth", linkHealthJson(facts.linkHealth)},
  };
}

}  // namespace vantrel
