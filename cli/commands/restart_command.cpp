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
  if (context.output->json()) {
    context.output->document({{"status", "success"}});
  } else {
    context.output->line(context.output->tr("notice.restartRequested"));
  }
}

}  // namespace vantrel::cli
