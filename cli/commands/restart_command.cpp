#include "commands.h"

namespace vantrel::cli {

Task<void> runRestartCommand(CliContext context) {
  BoardLink& link = *context.link;
  co_await link.connect();
  co_await link.identify();
  try {
    co_await link.session()->restartDevice();
  } catch (...) {
    throw requestFailure(std::current_exception());
  }
  // Done when the board is back: a script's next command must not meet its boot silence.
  co_await link.identifyAfterRestart();
  if (context.output->json()) {
    context.output->document({{"status", "success"}});
  } else {
    context.output->line(context.output->tr("notice.restartRequested"));
  }
}

}  // namespace vantrel::cli
