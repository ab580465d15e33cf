/*
 * Gives the fallback text and translation key of each compatibility block from one table indexed
 * by the enum's value.
 */
#include "features/firmware/firmware_upgrade_status.h"

#include <array>
#include <string>

namespace vantrel {
namespace {

struct BlockTexts {
  std::string_view key;
  std::string_view text;
};

// The rows must follow the enum's order: unprogrammed, mismatch, unavailable.
constexpr std::array<BlockTexts, 3> kBlockTexts{{
    {"errors.firmware.hardwareVersionUnprogrammed", "设备硬件版本未烧录，无法确认固件兼容性"},
    {"errors.firmware.compatibilityMismatch", "固件包与当前设备的板型或硬件版本不兼容"},
    {"errors.firmware.compatibilityUnavailable", "无法获取固件兼容性信息"},
}};

}  // namespace

std::string_view fallbackText(FirmwareCompatibilityBlock block) {
  // at() throws std::out_of_range for a value outside 0 to 2.
  return kBlockTexts.at(static_cast<std::size_t>(block)).text;
}

UserMessage toUserMessage(FirmwareCompatibilityBlock block) {
  return UserMessage(std::string(kBlockTexts.at(static_cast<std::size_t>(block)).key));
}

}  // namespace vantrel
