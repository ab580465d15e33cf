/*
 * Lists the serial ports as a JSON array, as one display name per line, or as a note when none are
 * found.
 */
#include <exception>
#include <vector>

#include "commands.h"
#include "features/record_json/record_json.h"
#include "shared/error_report.h"

namespace vantrel::cli {

Task<void> runPortsCommand(CliContext context) {
  std::vector<SerialPortDescriptor> ports;
  try {
    ports = context.access->listPorts();
  } catch (...) {
    // A listing error becomes a failed CliFailure carrying the described error.
    throw CliFailure(ExitCode::failed, describeError(std::current_exception()));
  }
  CliOutput& output = *context.output;
  if (output.json()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& port : ports)
      list.push_back(portJson(port));
    output.document(list);
  } else if (ports.empty()) {
    output.note("No serial ports found.");
  } else {
    for (const auto& port : ports)
      output.line(port.displayName());
  }
  // With no await in the body, this co_return is what makes the function a coroutine returning
  // Task.
  co_return;
}

}  // namespace vantrel::cli
