/*
 * Builds the user-facing failure line: how the session classifies the error picks its message, and
 * that text fills the key's "error" parameter.
 */
#include "features/serial_console/failure_text.h"

#include "features/device_session/device_session_errors.h"
#include "shared/ui/ui_text.h"

namespace vantrel::serial_console {

QString failureText(std::string_view key, const std::exception_ptr& error) {
  const FailureMessage failure = describeRequestFailure(error);
  const QString text = uiMessage(failure.userMessage, failure.text);
  return uiTr(key, {{"error", text.toStdString()}});
}

}  // namespace vantrel::serial_console
