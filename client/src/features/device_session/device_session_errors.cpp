#include "features/device_session/device_session_errors.h"

#include "features/device_session/device_diagnostics.h"
#include "shared/error_report.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

// The message of a state error, none for any other failure.
std::optional<std::string> stateErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StateError& stateError) {
    return stateError.message();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

bool isTimeout(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TimeoutError&) {
    return true;
  } catch (...) {
    return false;
  }
}

std::string requestErrorMessage(const std::exception_ptr& error) {
  if (isTimeout(error)) return kDeviceResponseTimeout;
  if (auto message = stateErrorMessage(error)) return *message;
  return describeError(error);
}

std::optional<UserMessage> requestUserMessage(const std::exception_ptr& error) {
  if (isTimeout(error)) return UserMessage("errors.device.responseTimeout");
  const auto message = stateErrorMessage(error);
  if (!message) return std::nullopt;
  if (*message == kCalibrationOverexposed) return UserMessage("errors.calibration.overexposed");
  if (*message == kCalibrationLocked) return UserMessage("errors.calibration.locked");
  if (*message == kSerialNotConnected) return UserMessage("errors.serial.disconnected");
  return std::nullopt;
}

bool isDeviceInfoQueryCanceled(const std::exception_ptr& error) {
  return stateErrorMessage(error) == std::optional<std::string>(kDeviceInfoQueryCanceled);
}

}  // namespace vantrel
