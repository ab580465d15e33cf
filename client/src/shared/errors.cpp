/*
 * Builds the texts of argument and serial port errors, and maps a caught failure to the message a
 * controller shows.
 */
#include "shared/errors.h"

#include <utility>

#include "shared/error_report.h"

namespace vantrel {
namespace {

std::string argumentText(const std::string& name, const std::string& message,
                         const std::string& invalidValue) {
  // Example: name "port", message "must not be empty" and an empty value give "Invalid argument
  // (port): must not be empty: ".
  return "Invalid argument (" + name + "): " + message + ": " + invalidValue;
}

}  // namespace

ArgumentError::ArgumentError(std::string name, std::string message, std::string invalidValue)
    : std::invalid_argument(argumentText(name, message, invalidValue)),
      name_(std::move(name)),
      message_(std::move(message)),
      invalidValue_(std::move(invalidValue)) {}

SerialPortError::SerialPortError(std::string message, std::int64_t code)
    : std::runtime_error(formatText(message, code)), message_(std::move(message)), code_(code) {}

// Examples: "Access denied" with code 5 gives "OS Error: Access denied, errno = 5"; an empty
// message with code 5 gives "OS Error: errno = 5"; an empty message with kNoCode gives "OS Error".
std::string SerialPortError::formatText(const std::string& message, std::int64_t code) {
  std::string text = "OS Error";
  if (!message.empty()) {
    text += ": " + message;
    if (code != kNoCode) text += ", errno = " + std::to_string(code);
  } else if (code != kNoCode) {
    text += ": errno = " + std::to_string(code);
  }
  return text;
}

FailureMessage describeFailure(const std::exception_ptr& error, const FailureText& timeout) {
  // TimeoutError is tested first and replaced by the caller's fixed text; StateError keeps its
  // translation; anything else, ArgumentError included, falls to the catch-all and shows
  // describeError's text alone.
  try {
    std::rethrow_exception(error);
  } catch (const TimeoutError&) {
    return timeout;
  } catch (const StateError& state) {
    return FailureMessage(state.message(), state.userMessage());
  } catch (...) {
    return FailureMessage(describeError(error));
  }
}

}  // namespace vantrel
