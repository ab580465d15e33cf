#include <optional>
#include <string>

#include "commands.h"
#include "features/record_json/record_json.h"
#include "firmware_access.h"
#include "shared/change_notifier.h"
#include "upgrade_calibration_output.h"

namespace vantrel::cli {
namespace {

CliFailure controllerFailure(const FirmwareUpgradeController& controller, ExitCode code) {
  return CliFailure(code, controller.errorMessage().value_or(""), controller.errorUserMessage());
}

nlohmann::ordered_json progressJson(const IapUpgradeProgress& progress) {
  return {{"stage", name(progress.stage())},       {"percent", progress.percent()},
          {"sentBytes", progress.sentBytes()},     {"totalBytes", progress.totalBytes()},
          {"packetIndex", progress.packetIndex()}, {"packetCount", progress.packetCount()}};
}

// Shows every progress step of the upgrade: each as a JSON line for programs, and each change of
// stage or percent as a line on standard error for people.
class ProgressReport {
 public:
  ProgressReport(CliOutput& output, const FirmwareUpgradeController& controller)
      : output_(output), controller_(controller) {}

  void update() {
    const std::optional<IapUpgradeProgress>& progress = controller_.progress();
    if (!progress || progress == last_) return;
    if (output_.json()) output_.document(progressJson(*progress));
    if (!last_ || last_->stage() != progress->stage() || last_->percent() != progress->percent()) {
      const std::string stage = output_.tr(std::string("firmware.progress.stage.") +
                                           std::string(name(progress->stage())));
      output_.note(stage + " " + std::to_string(progress->percent()) + "% (" +
                   std::to_string(progress->sentBytes()) + "/" +
                   std::to_string(progress->totalBytes()) + " bytes)");
    }
    last_ = progress;
  }

 private:
  CliOutput& output_;
  const FirmwareUpgradeController& controller_;
  std::optional<IapUpgradeProgress> last_;
};

}  // namespace

Task<void> runFlashCommand(CliContext context) {
  const FlashOptions& options = context.options->flash;
  BoardLink& link = *context.link;
  CliOutput& output = *context.output;
  const UpgradeControllerScope controller(
      createUpgradeController(link, PackageFilePicker::read(options.path)));
  co_await controller->selectFirmware();
  if (controller->status() == FirmwareUpgradeStatus::failure) {
    throw controllerFailure(*controller, ExitCode::usage);
  }
  const int packageVersion = controller->parsedPackage()->header().softwareVersion();
  output.note(
      output.tr("firmware.info.softwareVersion",
                {{"version", formatDeviceVersion(static_cast<std::uint8_t>(packageVersion))}}));

  co_await link.connect();
  const DeviceInfo info = co_await link.identify();
  // The board's hardware version and type are known in either mode: the check comes before the
  // switch, so a refused package leaves the board in the mode it was found in.
  if (!options.force) {
    const bool compatible = co_await controller->checkPackageCompatibility();
    if (!compatible) throw controllerFailure(*controller, ExitCode::failed);
  }
  // Read now or never: the bootloader cannot answer it. A failed read does not stop the upgrade.
  const std::shared_ptr<UpgradeCalibrationGuard> calibration = createCalibrationGuard(link);
  co_await calibration->keepBeforeUpgrade();
  printCalibrationNotice(output, *calibration);
  if (info.runMode() == DeviceRunMode::normal) {
    output.note(output.tr("notice.bootloaderRequested"));
    co_await controller->enterBootloaderMode();
    if (controller->status() == FirmwareUpgradeStatus::failure) {
      throw controllerFailure(*controller, ExitCode::failed);
    }
  }

  ProgressReport progress(output, *controller);
  const ListenerSubscription watching = controller->subscribe([&progress] { progress.update(); });
  // Checked above (or skipped by --force): the start does not fetch the document again.
  co_await controller->startUpgrade(/*force=*/true);
  if (controller->status() != FirmwareUpgradeStatus::success) {
    throw controllerFailure(*controller, ExitCode::failed);
  }
  co_await calibration->checkAfterUpgrade();
  // The controller has confirmed that the board runs the package's version.
  const std::optional<DeviceInfo>& upgraded = link.session()->deviceInfo();
  const std::string version = upgraded && upgraded->softwareVersion()
                                  ? *upgraded->softwareVersion()
                                  : formatDeviceVersion(static_cast<std::uint8_t>(packageVersion));
  if (output.json()) {
    output.document({{"status", "success"},
                     {"softwareVersion", version},
                     {"calibration", calibrationCheckJson(*calibration)}});
  } else {
    output.line(output.tr("firmware.completeDialog.title"));
    output.line(output.tr("overview.softwareVersion.title") + ": " + version);
    printCalibrationNotice(output, *calibration);
  }
}

}  // namespace vantrel::cli
