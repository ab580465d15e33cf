#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace vantrel {

// The application's error report: failures that nobody awaits (a failing byte listener, an
// exception escaping a spawned task or a change listener) end up here with a short context text.
using ErrorReportHandler = std::function<void(std::exception_ptr error, std::string_view context)>;

// Installs the process-wide handler and returns the previous one. The default prints to stderr.
ErrorReportHandler setErrorReportHandler(ErrorReportHandler handler);

void reportError(std::exception_ptr error, std::string_view context);

// The readable text of an exception: what() for standard exceptions, a fixed text otherwise.
std::string describeError(std::exception_ptr error);

}  // namespace vantrel
