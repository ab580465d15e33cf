#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "cli_exit_code.h"
#include "i18n/user_message.h"
#include "shared/errors.h"

namespace vantrel::cli {

// Ends a command: the exit code, the failing controller's fallback text and, where it has one,
// its translatable message and a hint on what to do about it.
class CliFailure : public std::runtime_error {
 public:
  CliFailure(ExitCode code, std::string message, std::optional<UserMessage> userMessage = {},
             std::optional<UserMessage> hint = {})
      : std::runtime_error(message),
        code_(code),
        message_(std::move(message)),
        userMessage_(std::move(userMessage)),
        hint_(std::move(hint)) {}

  CliFailure(ExitCode code, FailureMessage failure, std::optional<UserMessage> hint = {})
      : CliFailure(code, std::move(failure.text), std::move(failure.userMessage), std::move(hint)) {
  }

  ExitCode code() const { return code_; }
  const std::string& message() const { return message_; }
  const std::optional<UserMessage>& userMessage() const { return userMessage_; }
  const std::optional<UserMessage>& hint() const { return hint_; }

 private:
  ExitCode code_;
  std::string message_;
  std::optional<UserMessage> userMessage_;
  std::optional<UserMessage> hint_;
};

// A failed request of the device session as the tool reports it: the session's fallback text and
// message for the failure (exit code 1); a CliFailure passes unchanged.
CliFailure requestFailure(const std::exception_ptr& error);

// Wrong use of the tool (exit code 2).
CliFailure usageFailure(std::string message, std::optional<UserMessage> userMessage = {});

}  // namespace vantrel::cli
