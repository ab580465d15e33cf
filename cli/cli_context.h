#pragma once

#include "board_access.h"
#include "board_link.h"
#include "cli_options.h"
#include "cli_output.h"
#include "line_input.h"
#include "shared/async/scheduler.h"

namespace vantrel::cli {

// What a command works with. Everything it refers to outlives the command; it is passed by value.
struct CliContext {
  Scheduler* scheduler;
  const CliOptions* options;
  CliOutput* output;
  BoardAccess* access;
  // The connected board; null for commands that need none.
  BoardLink* link;
  LineInput* input;
};

}  // namespace vantrel::cli
