/*
 * Connects, identifies the board and prints its identity, either as one JSON document or as
 * translated title and value rows.
 */
#include <string>

#include "commands.h"
#include "features/record_json/record_json.h"

namespace vantrel::cli {
namespace {

void printInfo(CliOutput& output, const DeviceInfo& info) {
  const auto row = [&](const std::string& title, const std::string& value) {
    output.line(title + ": " + value);
  };
  // A raw hardware version of 0xFF shows the translated "unprogrammed" text instead of the
  // formatted version.
  row(output.tr("overview.hardwareVersion.title"),
      info.hardwareVersionRaw() == 0xFF ? output.tr("overview.hardwareVersion.unprogrammed")
                                        : info.hardwareVersion());
  // A board that reports no software version shows "--".
  row(output.tr("overview.softwareVersion.title"), info.softwareVersion().value_or("--"));
  row(output.tr("overview.boardType.title"),
      output.tr(std::string("calibration.wizard.boardType.") + boardTypeName(info.boardType())));
  // Unlike the other rows, this title is a literal and is not translated.
  row("Run mode", output.tr(std::string("runMode.") + runModeName(info.runMode())));
  row(output.tr("overview.runtime.title"),
      output.tr("overview.runtime.seconds", {{"seconds", std::to_string(info.runtimeSeconds())}}));
}

}  // namespace

Task<void> runInfoCommand(CliContext context) {
  co_await context.link->connect();
  const DeviceInfo info = co_await context.link->identify();
  if (context.output->json()) {
    context.output->document(deviceInfoJson(info));
  } else {
    printInfo(*context.output, info);
  }
}

}  // namespace vantrel::cli
