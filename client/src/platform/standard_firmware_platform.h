#pragma once

#include <memory>

#include "features/firmware/firmware_upgrade_controller.h"

namespace vantrel {

class Scheduler;

// What the firmware controller and the connection-time reminders need from the machine: the
// given file picker, HTTP through QtHttpFetch, the document address of the build (or of
// VANTREL_COMPATIBILITY_URL) and the system clock for the document's time query.
FirmwareUpgradeController::Platform standardFirmwarePlatform(
    Scheduler& scheduler, std::shared_ptr<FirmwareFilePicker> filePicker);

}  // namespace vantrel
