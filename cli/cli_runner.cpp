/*
 * Turns one argument list into one command run: options are parsed, and help or version are
 * answered at once. Otherwise a scheduler, board access and, for board commands only, a link are
 * bundled into a CliContext. The command coroutine is then spawned, and the Qt event loop runs
 * until runToEnd calls QCoreApplication::exit. runToEnd reports the exit code through a pointer to
 * an optional local to runCli, which stays alive for the whole loop.
 */
#include "cli_runner.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "board_access.h"
#include "board_link.h"
#include "cli_context.h"
#include "cli_translations.h"
#include "commands/commands.h"
#include "platform/qt_scheduler.h"

namespace vantrel::cli {
namespace {

// Requires options->command to hold a value. The send case breaks out of the switch, so send and
// any value not listed all reach runSendCommand.
Task<void> dispatch(CliContext context) {
  switch (*context.options->command) {
    case CliCommand::ports:
      return runPortsCommand(context);
    case CliCommand::info:
      return runInfoCommand(context);
    case CliCommand::monitor:
      return runMonitorCommand(context);
    case CliCommand::report:
      return runReportCommand(context);
    case CliCommand::calibrate:
      return runCalibrateCommand(context);
    case CliCommand::restart:
      return runRestartCommand(context);
    case CliCommand::enterBootloader:
      return runEnterBootloaderCommand(context);
    case CliCommand::exitBootloader:
      return runExitBootloaderCommand(context);
    case CliCommand::flash:
      return runFlashCommand(context);
    case CliCommand::qc:
      return runQcCommand(context);
    case CliCommand::send:
      break;
  }
  return runSendCommand(context);
}

// Runs the command, always closes the link, reports a failure and ends the event loop.
Task<void> runToEnd(CliContext context, std::optional<ExitCode>* exitCode) {
  // The error is kept rather than rethrown, so the link is still closed before the failure is
  // reported.
  std::exception_ptr error;
  try {
    co_await dispatch(context);
  } catch (...) {
    error = std::current_exception();
  }
  // Link is null for commands that do not need a board, so there is nothing to close.
  if (context.link != nullptr) co_await context.link->close();
  ExitCode code = ExitCode::success;
  if (error) {
    const CliFailure failure = requestFailure(error);
    context.output->failure(failure);
    code = failure.code();
  }
  *exitCode = code;
  // Does nothing when the command ended before the loop started; runCli then skips the loop.
  QCoreApplication::exit(toInt(code));
}

}  // namespace

int runCli(const std::vector<std::string>& args, const std::string& programDirectory) {
  // Looked for before parsing, so a parse failure is already printed in the JSON form the user
  // asked for.
  const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  CliOutput output(std::cout, std::cerr, json, loadEnglishTexts(programDirectory));
  CliOptions options;
  try {
    options = parseCliOptions(args);
  } catch (const CliFailure& failure) {
    output.failure(failure);
    output.note("Try vantrel-cli --help.");
    return toInt(failure.code());
  }
  // Help and version return before any scheduler or board access is created.
  if (options.help) {
    std::cout << cliUsage() << std::flush;
    return toInt(ExitCode::success);
  }
  if (options.version) {
    std::cout << "vantrel-cli " << VANTREL_VERSION << std::endl;
    return toInt(ExitCode::success);
  }

  QtScheduler scheduler;
  const std::unique_ptr<BoardAccess> access = options.demo
                                                  ? BoardAccess::forDemo(scheduler)
                                                  : BoardAccess::forPorts(scheduler, options.port);
  std::optional<BoardLink> link;
  // Only board commands get a BoardLink; the others see a null context.link.
  if (options.needsBoard()) link.emplace(scheduler, *access);
  LineInput input(std::cin);
  const CliContext context{&scheduler, &options, &output, access.get(), link ? &*link : nullptr,
                           &input};
  std::optional<ExitCode> exitCode;
  scheduler.spawn(runToEnd(context, &exitCode), "while running the command");
  // Spawning may run the command to its end at once, with the code already set, in which case exit
  // had no loop to stop and the loop is skipped.
  if (!exitCode) QCoreApplication::exec();
  // A loop that ended without runToEnd setting a code counts as failed.
  return toInt(exitCode.value_or(ExitCode::failed));
}

}  // namespace vantrel::cli
