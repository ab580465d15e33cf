/*
 * Builds the CliFailures that commands throw: requestFailure rethrows a captured exception so a
 * CliFailure passes through unchanged and any other exception is described as exit code 1, while
 * usageFailure wraps a message as exit code 2.
 */
#include "cli_failure.h"

#include "features/device_session/device_session_errors.h"

namespace vantrel::cli {

CliFailure requestFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const CliFailure& failure) {
    return failure;
  } catch (...) {
  }
  return CliFailure(ExitCode::failed, describeRequestFailure(error));
}

CliFailure usageFailure(std::string message, std::optional<UserMessage> userMessage) {
  return CliFailure(ExitCode::usage, std::move(message), std::move(userMessage));
}

}  // namespace vantrel::cli
