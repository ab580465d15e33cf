#pragma once

#include <cstdint>
#include <string_view>

#include "i18n/user_message.h"

namespace vantrel {

enum class FirmwareUpgradeStatus : std::uint8_t {
  idle,       // no package and no failure shown
  ready,      // a package is parsed and no failure is shown
  upgrading,  // an IAP write and its verification run
  success,    // the last upgrade ended with the board running the package's version
  failure,    // the last operation failed; the error fields say why
};

// Why the compatibility check stopped an upgrade.
enum class FirmwareCompatibilityBlock : std::uint8_t {
  unprogrammed,  // the board's hardware version is unknown or 0xFF
  mismatch,      // the document does not list the package's version for this board
  unavailable,   // the document could not be fetched or read, or the board type is unknown
};

// The text shown when the block's key has no translation.
std::string_view fallbackText(FirmwareCompatibilityBlock block);
// "errors.firmware.hardwareVersionUnprogrammed", "errors.firmware.compatibilityMismatch",
// "errors.firmware.compatibilityUnavailable"; no parameters.
UserMessage toUserMessage(FirmwareCompatibilityBlock block);

}  // namespace vantrel
