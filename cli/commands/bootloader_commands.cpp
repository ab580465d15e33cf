/*
 * Moves the board into or out of its bootloader by calling one mode-switch member of the upgrade
 * controller through a member pointer, then reports the target mode as a JSON document or a
 * translated line.
 */
#include <string>

#include "commands.h"
#include "features/record_json/record_json.h"
#include "firmware_access.h"

namespace vantrel::cli {
namespace {

using ModeSwitch = Task<void> (FirmwareUpgradeController::*)();

// Switches the board's mode through the firmware page's controller, which also confirms the new
// mode with the board.
Task<void> runModeSwitch(CliContext context, ModeSwitch modeSwitch, DeviceRunMode target) {
  BoardLink& link = *context.link;
  // Unlike the flash command, no firmware package is given: only the mode switch is used.
  const UpgradeControllerScope controller(createUpgradeController(link, nullptr));
  co_await link.connect();
  co_await link.identify();
  co_await ((*controller).*modeSwitch)();
  // The switch's outcome is read from the controller's status, and a failure becomes a CliFailure
  // with its messages, an absent message turning into an empty string.
  if (controller->status() == FirmwareUpgradeStatus::failure) {
    throw CliFailure(ExitCode::failed, controller->errorMessage().value_or(""),
                     controller->errorUserMessage());
  }
  CliOutput& output = *context.output;
  if (output.json()) {
    output.document({{"status", "success"}, {"runMode", runModeName(target)}});
  } else {
    // The key is built from the target, for example "runMode." plus the name of
    // DeviceRunMode::bootloader.
    output.line(output.tr(std::string("runMode.") + runModeName(target)));
  }
}

}  // namespace

Task<void> runEnterBootloaderCommand(CliContext context) {
  return runModeSwitch(context, &FirmwareUpgradeController::enterBootloaderMode,
                       DeviceRunMode::bootloader);
}

Task<void> runExitBootloaderCommand(CliContext context) {
  return runModeSwitch(context, &FirmwareUpgradeController::exitBootloaderMode,
                       DeviceRunMode::normal);
}

}  // namespace vantrel::cli
