/*
 * Converts board records into nlohmann ordered JSON objects, so keys come out in the listed order.
 * Enums become fixed lowercase names and absent optional values become null.
 */
#include "features/record_json/record_json.h"

namespace vantrel {

const char* boardTypeName(DeviceBoardType type) {
  // Any value other than straight is named curved.
  return type == DeviceBoardType::straight ? "straight" : "curved";
}

const char* runModeName(DeviceRunMode mode) {
  // Any mode other than normal is named bootloader.
  return mode == DeviceRunMode::normal ? "normal" : "bootloader";
}

const char* qcStatusName(QcStatus status) {
  switch (status) {
    case QcStatus::present:
      return "present";
    case QcStatus::empty:
      return "empty";
    case QcStatus::corrupt:
      return "corrupt";
    case QcStatus::unavailable:
      break;
  }
  // Status values outside the enum also map to unavailable.
  return "unavailable";
}

nlohmann::ordered_json portJson(const SerialPortDescriptor& port) {
  return {{"name", port.name},
          {"description", port.description ? nlohmann::ordered_json(*port.description) : nullptr},
          {"displayName", port.displayName()}};
}

nlohmann::ordered_json deviceInfoJson(const DeviceInfo& info) {
  const auto orNull = [](const auto& value) {
    // Both branches build ordered_json, so the generic lambda has a single return type.
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
  };
  return {{"hardwareVersion", info.hardwareVersion()},
          {"hardwareVersionRaw", info.hardwareVersionRaw()},
          {"softwareVersion", orNull(info.softwareVersion())},
          {"softwareVersionRaw", orNull(info.softwareVersionRaw())},
          {"boardType", boardTypeName(info.boardType())},
          {"runMode", runModeName(info.runMode())},
          {"runtimeSeconds", info.runtimeSeconds()}};
}

nlohmann::ordered_json sampleJson(const DeviceSensorSample& sample, std::int64_t timeMs) {
  return {{"timeMs", timeMs},
          {"digital", sample.digital()},
          {"analog", sample.analog()},
          {"normalized", sample.normalized()},
          {"offset", sample.offset()}};
}

nlohmann::ordered_json calibrationJson(const CalibrationData& data) {
  return {{"background", data.background()}, {"line", data.line()}};
}

nlohmann::ordered_json qcEntryJson(const QcInfoEntry& entry) {
  // The type is its numeric code (analog is 1), and text is the decoded text in the reader's
  // language at the time of the read.
  return {{"type", static_cast<int>(entry.type)},
          {"status", qcStatusName(entry.status)},
          {"text", entry.text}};
}

}  // namespace vantrel
