#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/device_session/calibration_data.h"
#include "features/device_session/device_info.h"
#include "features/device_session/link_health.h"
#include "features/qc_info/qc_info_reader.h"
#include "features/serial_connection/serial_log_entry.h"
#include "features/serial_connection/serial_port_descriptor.h"
#include "features/support_report/recent_sensor_samples.h"

namespace vantrel {

// Where the tool runs: its own version and what it runs on. Nothing that names the user or the
// machine.
struct ToolEnvironment {
  std::string toolVersion;
  std::string operatingSystem;
  std::string qtVersion;
};

// Everything a support report holds.
struct SupportReportFacts {
  ToolEnvironment environment;
  std::int64_t createdAtMs = 0;
  std::optional<SerialPortDescriptor> port;
  bool connected = false;
  std::optional<DeviceInfo> deviceInfo;
  std::optional<CalibrationData> calibration;
  // The values the tool kept for this board before an upgrade.
  std::optional<CalibrationData> keptCalibration;
  std::vector<QcInfoEntry> qcEntries;
  // Why the QC record is missing or incomplete; none when it was read whole.
  std::optional<std::string> qcUnreadable;
  std::vector<SerialLogEntry> log;
  std::vector<RecentSensorSamples::Entry> samples;
  LinkHealth linkHealth;
};

// The report as one JSON document. Its field names are an interface: support reads them with
// its own tools.
nlohmann::ordered_json supportReportJson(const SupportReportFacts& facts);

}  // namespace vantrel
