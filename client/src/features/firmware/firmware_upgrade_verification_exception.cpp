/*
 * Gives the name, fallback text and translation key of each verification failure from one table
 * indexed by the enum's value. The exception builds its what() from that name and, when given, the
 * reported version.
 */
#include "features/firmware/firmware_upgrade_verification_exception.h"

#include <array>

#include "features/firmware/firmware_package.h"

namespace vantrel {
namespace {

struct FailureTexts {
  std::string_view name;
  std::string_view text;
};

// The rows must follow the enum's order; name() and fallbackText() read the same row.
constexpr std::array<FailureTexts, 5> kFailureTexts{{
    {"disconnected", "升级失败：设备连接已断开"},
    {"timeout", "升级失败：未能确认设备正常运行目标固件"},
    {"bootloaderTimeout", "未能确认设备已进入升级模式"},
    {"normalModeTimeout", "未能确认设备已返回正常模式"},
    {"versionMismatch", "升级失败：设备软件版本与固件包不一致"},
}};

std::string describe(FirmwareVerificationFailure failure, std::optional<int> actualVersion) {
  std::string text = "FirmwareUpgradeVerificationException(FirmwareVerificationFailure." +
                     std::string(name(failure));
  if (actualVersion) {
    // Only the low byte is formatted: a versionMismatch with 0x21 reads "…versionMismatch,
    // actualVersion: 0x21)".
    text += ", actualVersion: " + formatFirmwareHexByte(static_cast<std::uint8_t>(*actualVersion));
  }
  return text + ")";
}

}  // namespace

std::string_view name(FirmwareVerificationFailure failure) {
  return kFailureTexts.at(static_cast<std::size_t>(failure)).name;
}

std::string_view fallbackText(FirmwareVerificationFailure failure) {
  return kFailureTexts.at(static_cast<std::size_t>(failure)).text;
}

UserMessage toUserMessage(FirmwareVerificationFailure failure) {
  // For example, bootloaderTimeout gives the key "errors.firmware.verification.bootloaderTimeout".
  return UserMessage("errors.firmware.verification." + std::string(name(failure)));
}

FirmwareUpgradeVerificationException::FirmwareUpgradeVerificationException(
    FirmwareVerificationFailure failure, std::optional<int> actualVersion)
    : std::runtime_error(describe(failure, actualVersion)),
      failure_(failure),
      actualVersion_(actualVersion) {}

}  // namespace vantrel
