#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "i18n/user_message.h"

namespace vantrel {

// Why a chosen path is refused as a firmware package before anything of it is read.
enum class FirmwareFileErrorCode : std::uint8_t {
  isFolder,        // a folder, not a file
  notRegularFile,  // a device, pipe or socket: it may never end
  tooLarge,        // larger than any image of this board can be
};

// "isFolder".
std::string_view name(FirmwareFileErrorCode code);
// The text shown when no translation is available ("所选路径是文件夹，不是文件").
std::string_view fallbackText(FirmwareFileErrorCode code);
// Key "errors.firmware.file." + name, no parameters.
UserMessage toUserMessage(FirmwareFileErrorCode code);

// what() is the code's fallback text.
class FirmwareFileException : public std::runtime_error {
 public:
  explicit FirmwareFileException(FirmwareFileErrorCode code);
  FirmwareFileErrorCode code() const { return code_; }

 private:
  FirmwareFileErrorCode code_;
};

}  // namespace vantrel
