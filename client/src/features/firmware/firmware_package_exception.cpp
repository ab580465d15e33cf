/*
 * Gives each package error code its name, qualified name, fallback text and translation key, all
 * read from one table indexed by the enum's value. The exception builds its what() text from the
 * qualified name and the formatted details.
 */
#include "features/firmware/firmware_package_exception.h"

#include <array>
#include <utility>

namespace vantrel {
namespace {

struct CodeTexts {
  std::string_view name;
  std::string_view text;
};

// Nine rows in the enum's order; at() throws std::out_of_range for any value past the last.
constexpr std::array<CodeTexts, 9> kCodeTexts{{
    {"packageTruncated", "固件包不完整"},
    {"packageInvalidMagic", "固件包格式错误"},
    {"packageUnsupportedVersion", "固件包版本不支持"},
    {"packageInvalidHeaderSize", "固件包头长度错误"},
    {"packageProductMismatch", "固件包硬件版本不匹配"},
    {"packageTargetMismatch", "固件包目标类型不匹配"},
    {"packageAppBaseMismatch", "固件包起始地址不匹配"},
    {"packageInvalidSize", "固件包大小无效"},
    {"packageLengthMismatch", "固件包长度不匹配"},
}};

const CodeTexts& textsOf(FirmwarePackageErrorCode code) {
  return kCodeTexts.at(static_cast<std::size_t>(code));
}

}  // namespace

std::string_view name(FirmwarePackageErrorCode code) {
  return textsOf(code).name;
}

// packageLengthMismatch gives "FirmwarePackageErrorCode.packageLengthMismatch".
std::string qualifiedName(FirmwarePackageErrorCode code) {
  return "FirmwarePackageErrorCode." + std::string(name(code));
}

std::string_view fallbackText(FirmwarePackageErrorCode code) {
  return textsOf(code).text;
}

UserMessage toUserMessage(FirmwarePackageErrorCode code) {
  return UserMessage("errors.firmware.package." + std::string(name(code)));
}

// The base class is built first, so details are formatted before they are moved into details_. A
// product mismatch of 1 against 2 reads
// "FirmwarePackageException(FirmwarePackageErrorCode.packageProductMismatch, {expected: 0x01,
// actual: 0x02})".
FirmwarePackageException::FirmwarePackageException(FirmwarePackageErrorCode code,
                                                   FirmwareErrorDetails details)
    : std::runtime_error("FirmwarePackageException(" + qualifiedName(code) + ", " +
                         formatFirmwareErrorDetails(details) + ")"),
      code_(code),
      details_(std::move(details)) {}

}  // namespace vantrel
