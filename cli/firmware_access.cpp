/*
 * Builds the command-line firmware upgrade controller over a board link, and a picker that offers
 * the package named on the command line where the GUI would ask for a file. The package is read
 * once, in read; pickFirmwareFile then returns that same selection on each call without touching
 * the file again.
 */
#include "firmware_access.h"

#include <filesystem>
#include <string>

#include "cli_failure.h"
#include "features/firmware/firmware_file_exception.h"
#include "features/firmware/firmware_file_reader.h"
#include "platform/compatibility_document_url.h"
#include "platform/qt_http_fetch.h"
#include "shared/errors.h"

namespace vantrel::cli {

std::shared_ptr<FirmwareUpgradeController> createUpgradeController(
    BoardLink& link, std::shared_ptr<FirmwareFilePicker> filePicker) {
  // Captured by value in the fetch lambda below, so the fetcher lives as long as the controller
  // keeps the platform.
  const auto http = std::make_shared<QtHttpFetch>(link.scheduler());
  FirmwareUpgradeController::Platform platform{
      std::move(filePicker),
      [http](std::string url) { return http->get(std::move(url)); },
      compatibilityDocumentUrl(),
      &BoardLink::wallClockMs,
  };
  return FirmwareUpgradeController::forDevice(link.serial(), link.session(), link.scheduler(),
                                              std::move(platform));
}

std::shared_ptr<PackageFilePicker> PackageFilePicker::read(const std::string& path) {
  // Arguments are UTF-8 text.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  // A refused package and an unreadable file both become usage failures, with the path leading the
  // message.
  try {
    return std::shared_ptr<PackageFilePicker>(new PackageFilePicker(readFirmwarePackageFile(file)));
  } catch (const FirmwareFileException& refused) {
    throw usageFailure(path + ": " + std::string(fallbackText(refused.code())),
                       toUserMessage(refused.code()));
  } catch (const StateError& unreadable) {
    throw usageFailure("cannot read the package file " + path + ": " + unreadable.message());
  }
}

Task<std::optional<FirmwareFileSelection>> PackageFilePicker::pickFirmwareFile() {
  co_return selection_;
}

}  // namespace vantrel::cli
