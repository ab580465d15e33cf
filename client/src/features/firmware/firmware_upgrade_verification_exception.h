#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "i18n/user_message.h"

namespace vantrel {

// Why the board could not be confirmed in the expected mode (and version). The order is fixed.
enum class FirmwareVerificationFailure : std::uint8_t {
  disconnected,       // the link went down during a verification
  timeout,            // after an upgrade, no normal mode within the time limit
  bootloaderTimeout,  // no bootloader mode within the time limit
  normalModeTimeout,  // after leaving the bootloader, no normal mode within the time limit
  versionMismatch,    // after an upgrade, normal mode with another version than the package's
};

// "versionMismatch".
std::string_view name(FirmwareVerificationFailure failure);
// "升级失败：设备软件版本与固件包不一致" and so on.
std::string_view fallbackText(FirmwareVerificationFailure failure);
// Key "errors.firmware.verification." + name, no parameters.
UserMessage toUserMessage(FirmwareVerificationFailure failure);

// what() is "FirmwareUpgradeVerificationException(FirmwareVerificationFailure.<name>)", with
// ", actualVersion: 0x21" for a version mismatch.
class FirmwareUpgradeVerificationException : public std::runtime_error {
 public:
  explicit FirmwareUpgradeVerificationException(FirmwareVerificationFailure failure,
                                                std::optional<int> actualVersion = std::nullopt);

  FirmwareVerificationFailure failure() const { return failure_; }
  // The software-version byte the board reported; for versionMismatch only.
  std::optional<int> actualVersion() const { return actualVersion_; }

 private:
  FirmwareVerificationFailure failure_;
  std::optional<int> actualVersion_;
};

}  // namespace vantrel
