#pragma once

#include "shared/async/task.h"

namespace vantrel {

// Runs `task` and drops its failure: for user actions whose failure the controller already
// keeps in its own error fields.
inline Task<void> ignoringFailure(Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
  }
}

}  // namespace vantrel
