#pragma once

#include <functional>

#include "features/firmware/iap_upgrade_progress.h"
#include "shared/async/task.h"
#include "shared/bytes.h"

namespace vantrel {

// What the upgrade controller needs of the bootloader protocol; a fresh runner serves one
// operation.
class FirmwareUpgradeServiceRunner {
 public:
  using ProgressCallback = std::function<void(const IapUpgradeProgress& progress)>;

  virtual ~FirmwareUpgradeServiceRunner() = default;

  // Writes a package payload (opening block + image) into the board; progress is reported
  // synchronously as each step is accepted.
  virtual Task<void> upgrade(Bytes payload, ProgressCallback onProgress) = 0;
  // Asks the bootloader to start the application without upgrading.
  virtual Task<void> exitUpgradeMode() = 0;
};

}  // namespace vantrel
