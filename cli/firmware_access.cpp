#include "firmware_access.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli_failure.h"
#include "platform/compatibility_document_url.h"
#include "platform/qt_http_fetch.h"

namespace vantrel::cli {

std::shared_ptr<FirmwareUpgradeController> createUpgradeController(
    BoardLink& link, std::shared_ptr<FirmwareFilePicker> filePicker) {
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
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw usageFailure("cannot read the package file " + path + ": " + std::strerror(errno));
  }
  Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw usageFailure("cannot read the package file " + path);
  const std::string name = std::filesystem::path(path).filename().string();
  return std::shared_ptr<PackageFilePicker>(
      new PackageFilePicker(FirmwareFileSelection{name, std::move(bytes)}));
}

Task<std::optional<FirmwareFileSelection>> PackageFilePicker::pickFirmwareFile() {
  co_return selection_;
}

}  // namespace vantrel::cli
