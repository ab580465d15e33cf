/*
 * Maps each file error code to its name and fallback text through one table indexed by the enum's
 * value. Names build translation keys, and texts become the exception's what().
 */
#include "features/firmware/firmware_file_exception.h"

#include <array>
#include <string>

namespace vantrel {
namespace {

struct CodeTexts {
  std::string_view name;
  std::string_view text;
};

// The rows must stay in the enum's order, because textsOf indexes them by the code's numeric
// value; at() throws std::out_of_range for a value past the last row.
constexpr std::array<CodeTexts, 3> kCodeTexts{{
    {"isFolder", "所选路径是文件夹，不是文件"},
    {"notRegularFile", "所选路径不是普通文件，不能作为固件包"},
    {"tooLarge", "文件超过 16 MiB，远大于本设备的固件包"},
}};

const CodeTexts& textsOf(FirmwareFileErrorCode code) {
  return kCodeTexts.at(static_cast<std::size_t>(code));
}

}  // namespace

std::string_view name(FirmwareFileErrorCode code) {
  return textsOf(code).name;
}

std::string_view fallbackText(FirmwareFileErrorCode code) {
  return textsOf(code).text;
}

UserMessage toUserMessage(FirmwareFileErrorCode code) {
  return UserMessage("errors.firmware.file." + std::string(name(code)));
}

// what() carries only the fallback text; the code is kept apart for callers that translate.
FirmwareFileException::FirmwareFileException(FirmwareFileErrorCode code)
    : std::runtime_error(std::string(fallbackText(code))), code_(code) {}

}  // namespace vantrel
