#pragma once

#include "shared/async/task.h"

namespace vantrel {

// Runs `task` and drops its failure: for work whose failure the controller already keeps in its
// own error fields (a user's action, the automatic identity query), so nobody needs to hear
// about it again.
inline Task<void> ignoringFailure(Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
  }
}

}  // namespace vantrel
