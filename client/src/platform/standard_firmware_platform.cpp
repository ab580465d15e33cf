/*
 * Assembles the firmware controller's platform from four parts: the given picker; a GET callback
 * that captures a shared_ptr to one QtHttpFetch, as that class requires; the configured document
 * address; and the wall clock in milliseconds since the epoch.
 */
#include "platform/standard_firmware_platform.h"

#include <QDateTime>

#include "platform/compatibility_document_url.h"
#include "platform/qt_http_fetch.h"

namespace vantrel {

FirmwareUpgradeController::Platform standardFirmwarePlatform(
    Scheduler& scheduler, std::shared_ptr<FirmwareFilePicker> filePicker) {
  const auto http = std::make_shared<QtHttpFetch>(scheduler);
  return FirmwareUpgradeController::Platform{
      std::move(filePicker),
      [http](std::string url) { return http->get(std::move(url)); },
      compatibilityDocumentUrl(),
      [] { return static_cast<std::int64_t>(QDateTime::currentMSecsSinceEpoch()); },
  };
}

}  // namespace vantrel
