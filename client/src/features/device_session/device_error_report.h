#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shared/bytes.h"
#include "shared/errors.h"

namespace vantrel {

// The board's refusal of a request (command 127): the refused command and an error code.
class DeviceErrorReport {
 public:
  DeviceErrorReport(std::uint8_t command, std::uint8_t code) : command_(command), code_(code) {}

  std::uint8_t command() const { return command_; }
  std::uint8_t code() const { return code_; }
  // Code 5 for a white or black capture: the sensor sees too much light.
  bool isOverexposure() const;
  // "cmd=<command> code=<code>", both in decimal.
  std::string text() const;
  // The error the refused request fails with: "calibration-overexposed" or text().
  StateError failure() const;

  friend bool operator==(const DeviceErrorReport&, const DeviceErrorReport&) = default;

 private:
  std::uint8_t command_;
  std::uint8_t code_;
};

// None when the payload is shorter than 2 bytes: such a frame is no error report.
std::optional<DeviceErrorReport> decodeDeviceErrorReport(ByteView payload);

}  // namespace vantrel
