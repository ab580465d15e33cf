#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "features/firmware/firmware_error_details.h"
#include "i18n/user_message.h"

namespace vantrel {

// Why a firmware package file was rejected. The order is fixed (index 0 to 8).
enum class FirmwarePackageErrorCode : std::uint8_t {
  packageTruncated,
  packageInvalidMagic,
  packageUnsupportedVersion,
  packageInvalidHeaderSize,
  packageProductMismatch,
  packageTargetMismatch,
  packageAppBaseMismatch,
  packageInvalidSize,
  packageLengthMismatch,
};

// The value's own name ("packageTruncated").
std::string_view name(FirmwarePackageErrorCode code);
// "FirmwarePackageErrorCode.packageTruncated".
std::string qualifiedName(FirmwarePackageErrorCode code);
// The text shown when no translation is available ("固件包不完整").
std::string_view fallbackText(FirmwarePackageErrorCode code);
// The translatable form: key "errors.firmware.package." + name, no parameters.
UserMessage toUserMessage(FirmwarePackageErrorCode code);

// The only error the package parser raises. what() is
// "FirmwarePackageException(FirmwarePackageErrorCode.<name>, {<details>})".
class FirmwarePackageException : public std::runtime_error {
 public:
  explicit FirmwarePackageException(FirmwarePackageErrorCode code,
                                    FirmwareErrorDetails details = {});

  FirmwarePackageErrorCode code() const { return code_; }
  // Diagnostics only ("expected"/"actual" for the product and base-address mismatches).
  const FirmwareErrorDetails& details() const { return details_; }

 private:
  FirmwarePackageErrorCode code_;
  FirmwareErrorDetails details_;
};

}  // namespace vantrel
