#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "i18n/user_message.h"

namespace vantrel {

// Failures cross co_await as these types. what() is the error's text as the user may see it.

// A fixed failure text the user may see, and the key of its translation. Each one is defined
// once, next to the code that fails with it.
struct FailureText {
  const char* fallback;
  const char* key;
};

// What the user is shown for a failure: its fallback text and, where it has one, its
// translatable form.
struct FailureMessage {
  FailureMessage(std::string fallback, std::optional<UserMessage> translated = std::nullopt)
      : text(std::move(fallback)), userMessage(std::move(translated)) {}
  // Implicit: a fixed failure is shown as it is.
  FailureMessage(const FailureText& failure)
      : text(failure.fallback), userMessage(UserMessage(failure.key)) {}

  std::string text;
  std::optional<UserMessage> userMessage;
};

// A failure with a fixed fallback text ("无法打开串口 COM3"); made from a
// FailureText it carries the text's translation along.
class StateError : public std::runtime_error {
 public:
  explicit StateError(const std::string& message) : std::runtime_error(message) {}
  explicit StateError(const FailureText& failure)
      : std::runtime_error(failure.fallback), userMessage_(UserMessage(failure.key)) {}
  std::string message() const { return what(); }
  const std::optional<UserMessage>& userMessage() const { return userMessage_; }

 private:
  std::optional<UserMessage> userMessage_;
};

// A limited wait that ran out ("设备无响应", "设备响应超时").
class TimeoutError : public std::runtime_error {
 public:
  explicit TimeoutError(const std::string& message = "Future not completed")
      : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// Outside data that does not have the expected form.
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// An argument outside what an operation accepts. Text: "Invalid argument (name): message: value".
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string name, std::string message, std::string invalidValue);
  const std::string& name() const { return name_; }
  const std::string& message() const { return message_; }
  const std::string& invalidValue() const { return invalidValue_; }

 private:
  std::string name_;
  std::string message_;
  std::string invalidValue_;
};

// A failing libserialport call: the library's last error message and code.
class SerialPortError : public std::runtime_error {
 public:
  static constexpr std::int64_t kNoCode = -1;
  SerialPortError(std::string message, std::int64_t code);
  const std::string& message() const { return message_; }
  std::int64_t code() const { return code_; }

  // "OS Error: <message>, errno = <code>"; without the code part when the code is -1; with an
  // empty message "OS Error: errno = <code>".
  static std::string formatText(const std::string& message, std::int64_t code);

 private:
  std::string message_;
  std::int64_t code_;
};

// How a controller shows a failure: any time-out as `timeout` (whatever its own text), a state
// error as its text with the translation it carries, anything else as its text alone.
FailureMessage describeFailure(const std::exception_ptr& error, const FailureText& timeout);

}  // namespace vantrel
