#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "features/firmware/firmware_error_details.h"
#include "i18n/user_message.h"

namespace vantrel {

// Failures of the bootloader (IAP) protocol. The order is fixed (index 0 to 3).
enum class IapFirmwareErrorCode : std::uint8_t {
  invalidFormat,   // payload of 16 bytes or fewer, or an opening block that is not 16 bytes
  chunkTooLarge,   // a program or verify chunk longer than 64 bytes
  responseFormat,  // six bytes starting AA 55 that are not a reply; skipped by the reply scan
  rejected,        // the board answered with status 1
};

// The value's own name ("rejected").
std::string_view name(IapFirmwareErrorCode code);
// "IapFirmwareErrorCode.rejected".
std::string qualifiedName(IapFirmwareErrorCode code);
// The text shown when no translation is available ("设备拒绝固件升级请求").
std::string_view fallbackText(IapFirmwareErrorCode code);
// The translatable form: key "errors.firmware.iap." + name, no parameters.
UserMessage toUserMessage(IapFirmwareErrorCode code);

// what() is "IapFirmwareException(IapFirmwareErrorCode.<name>, {})".
class IapFirmwareException : public std::runtime_error {
 public:
  explicit IapFirmwareException(IapFirmwareErrorCode code);

  IapFirmwareErrorCode code() const { return code_; }
  // Always empty; kept so both firmware errors read alike.
  const FirmwareErrorDetails& details() const { return details_; }

 private:
  IapFirmwareErrorCode code_;
  FirmwareErrorDetails details_;
};

}  // namespace vantrel
