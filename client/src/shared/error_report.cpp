/*
 * Holds one process-wide error report handler behind a mutex and routes reported errors to it, or
 * to stderr when none is set.
 */
#include "shared/error_report.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace vantrel {
namespace {

std::mutex& handlerMutex() {
  static std::mutex mutex;
  return mutex;
}

ErrorReportHandler& currentHandler() {
  static ErrorReportHandler handler;
  return handler;
}

}  // namespace

ErrorReportHandler setErrorReportHandler(ErrorReportHandler handler) {
  std::lock_guard lock(handlerMutex());
  return std::exchange(currentHandler(), std::move(handler));
}

void reportError(std::exception_ptr error, std::string_view context) {
  ErrorReportHandler handler;
  {
    std::lock_guard lock(handlerMutex());
    // The handler is copied under the lock and called outside it, so a handler that reports an
    // error or installs another handler does not block on the mutex.
    handler = currentHandler();
  }
  if (handler) {
    handler(error, context);
    return;
  }
  std::cerr << "vantrel: error " << context << ": " << describeError(error) << std::endl;
}

std::string describeError(std::exception_ptr error) {
  if (!error) return "no error";
  try {
    // Rethrowing is how the exception's type is reached; what() is read only for std::exception
    // kinds.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace vantrel
