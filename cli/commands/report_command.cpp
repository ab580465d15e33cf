#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "features/support_report/support_report_controller.h"
#include "platform/tool_environment.h"
#include "shared/async/timeouts.h"
#include "upgrade_calibration_output.h"

namespace vantrel::cli {
namespace {

// The samples in the report: polled briefly at a brisk rate, as the dashboard would.
constexpr int kSamplingIntervalMs = 20;
constexpr Duration kSamplingTime = std::chrono::seconds(1);

std::optional<SerialPortDescriptor> describedPort(BoardAccess& access,
                                                  const std::optional<std::string>& name) {
  std::vector<SerialPortDescriptor> ports;
  try {
    ports = access.listPorts();
  } catch (...) {
  }
  // The demo's one port is the board; otherwise the port named on the command line.
  const auto found = std::find_if(ports.begin(), ports.end(),
                                  [&](const auto& port) { return !name || port.name == *name; });
  if (found != ports.end()) return *found;
  if (name) return SerialPortDescriptor{*name, std::nullopt};
  return std::nullopt;
}

}  // namespace

Task<void> runReportCommand(CliContext context) {
  BoardLink& link = *context.link;
  CliOutput& output = *context.output;
  const std::string& path = context.options->report.path;
  const auto port = describedPort(*context.access, context.options->port);
  auto report = std::make_shared<SupportReportController>(SupportReportController::Sources{
      link.serial(), link.session(), currentToolEnvironment(), [port] { return port; },
      [&output](std::string_view key) { return output.tr(key); }, &BoardLink::wallClockMs,
      [guard = createCalibrationGuard(link)] { return guard->keptForCurrentBoard(); }});

  co_await link.connect();
  const std::optional<DeviceInfo> info = co_await link.settleIdentity();
  // A board that does not identify itself is what the report is often about: it is written
  // all the same.
  if (info && info->runMode() == DeviceRunMode::normal) {
    link.session()->setSensorPollInterval(kSamplingIntervalMs);
    link.session()->startSensorPolling();
    co_await delay(*context.scheduler, kSamplingTime);
    link.session()->stopSensorPolling();
  }
  co_await report->save(path);
  if (report->errorMessage()) {
    throw CliFailure(ExitCode::failed, *report->errorMessage(), report->errorUserMessage());
  }
  if (output.json()) {
    output.document({{"status", "ok"}, {"file", path}});
  } else {
    output.line(output.tr("supportReport.saved", {{"path", path}}));
  }
}

}  // namespace vantrel::cli
