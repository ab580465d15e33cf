#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "features/device_session/calibration_data.h"
#include "features/device_session/device_board_type.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_run_mode.h"
#include "features/device_session/device_sensor_sample.h"
#include "features/qc_info/qc_info_reader.h"
#include "features/serial_connection/serial_port_descriptor.h"

// The JSON forms of the board's records, for the command-line tool's results and the support
// report. Their field names are an interface: programs that are not
// ours read them.
namespace vantrel {

const char* boardTypeName(DeviceBoardType type);
const char* runModeName(DeviceRunMode mode);
const char* qcStatusName(QcStatus status);

// {"name", "description" (or null), "displayName"}
nlohmann::ordered_json portJson(const SerialPortDescriptor& port);
// {"hardwareVersion", "hardwareVersionRaw", "softwareVersion", "softwareVersionRaw",
//  "boardType", "runMode", "runtimeSeconds"}
nlohmann::ordered_json deviceInfoJson(const DeviceInfo& info);
// {"timeMs", "digital", "analog", "normalized", "offset"}
nlohmann::ordered_json sampleJson(const DeviceSensorSample& sample, std::int64_t timeMs);
// {"background", "line"}
nlohmann::ordered_json calibrationJson(const CalibrationData& data);
// {"type", "status", "text"}
nlohmann::ordered_json qcEntryJson(const QcInfoEntry& entry);

}  // namespace vantrel
