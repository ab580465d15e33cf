#pragma once

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "shared/async/task.h"

namespace vantrel::serial_console {

// A failed console action as the user reads it: the translation of `key` with the parameter
// `error` set to the failure's text, which is the translated message where the session classifies
// the failure ("not connected", "no answer in time") and the error's own text otherwise.
QString failureText(std::string_view key, const std::exception_ptr& error);

// Runs `action`; when it fails and `owner` still exists, hands the failure to `show`. A failure
// that arrives after the owner is gone is dropped.
template <typename T>
Task<void> showingFailure(Task<T> action, QPointer<QObject> owner,
                          std::function<void(std::exception_ptr)> show) {
  std::exception_ptr failure;
  try {
    (void)co_await std::move(action);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && owner) show(failure);
}

}  // namespace vantrel::serial_console
