#pragma once

#include "cli_context.h"
#include "shared/async/task.h"

// One function a command. Board commands get a connected link; each fails with a CliFailure.
namespace vantrel::cli {

Task<void> runPortsCommand(CliContext context);
Task<void> runInfoCommand(CliContext context);
Task<void> runMonitorCommand(CliContext context);
Task<void> runReportCommand(CliContext context);
Task<void> runCalibrateCommand(CliContext context);
Task<void> runRestartCommand(CliContext context);
Task<void> runEnterBootloaderCommand(CliContext context);
Task<void> runExitBootloaderCommand(CliContext context);
Task<void> runFlashCommand(CliContext context);
Task<void> runQcCommand(CliContext context);
Task<void> runSendCommand(CliContext context);

}  // namespace vantrel::cli
