/*
 * Decodes the board's refusal frames and turns each into the error its refused request fails with,
 * keeping overexposed captures apart from other refusals.
 */
#include "features/device_session/device_error_report.h"

#include "features/device_session/device_commands.h"
#include "features/device_session/device_diagnostics.h"

namespace vantrel {
namespace {

constexpr std::uint8_t kOverexposedCode = 5;

}  // namespace

bool DeviceErrorReport::isOverexposure() const {
  return (command_ == device_command::kWhiteCapture || command_ == device_command::kBlackCapture) &&
         code_ == kOverexposedCode;
}

std::string DeviceErrorReport::text() const {
  // Command 6 with code 5 gives "cmd=6 code=5"; std::to_string promotes the bytes to int, so they
  // print as decimal numbers.
  return "cmd=" + std::to_string(command_) + " code=" + std::to_string(code_);
}

StateError DeviceErrorReport::failure() const {
  return isOverexposure() ? StateError(kCalibrationOverexposed) : StateError(text());
}

std::optional<DeviceErrorReport> decodeDeviceErrorReport(ByteView payload) {
  if (payload.size() < 2) return std::nullopt;
  return DeviceErrorReport(payload[0], payload[1]);
}

}  // namespace vantrel
