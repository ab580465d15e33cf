/*
 * Gives the name, fallback text and translation key of each IAP error code from one table indexed
 * by the code. The exception's message carries the qualified name and empty details.
 */
#include "features/firmware/iap_firmware_exception.h"

#include <array>

namespace vantrel {
namespace {

struct CodeTexts {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<CodeTexts, 4> kCodeTexts{{
    {"invalidFormat", "固件升级数据格式错误"},
    {"chunkTooLarge", "固件升级数据块过大"},
    {"responseFormat", "设备升级响应格式错误"},
    {"rejected", "设备拒绝固件升级请求"},
}};

const CodeTexts& textsOf(IapFirmwareErrorCode code) {
  // All four lookups go through here; at() throws std::out_of_range for a value outside 0 to 3.
  return kCodeTexts.at(static_cast<std::size_t>(code));
}

}  // namespace

std::string_view name(IapFirmwareErrorCode code) {
  return textsOf(code).name;
}

std::string qualifiedName(IapFirmwareErrorCode code) {
  return "IapFirmwareErrorCode." + std::string(name(code));
}

std::string_view fallbackText(IapFirmwareErrorCode code) {
  return textsOf(code).text;
}

UserMessage toUserMessage(IapFirmwareErrorCode code) {
  // For example, chunkTooLarge gives the key "errors.firmware.iap.chunkTooLarge".
  return UserMessage("errors.firmware.iap." + std::string(name(code)));
}

// details_ stays default-constructed, and the message formats an empty details value, as in
// "IapFirmwareException(IapFirmwareErrorCode.rejected, {})".
IapFirmwareException::IapFirmwareException(IapFirmwareErrorCode code)
    : std::runtime_error("IapFirmwareException(" + qualifiedName(code) + ", " +
                         formatFirmwareErrorDetails({}) + ")"),
      code_(code) {}

}  // namespace vantrel
