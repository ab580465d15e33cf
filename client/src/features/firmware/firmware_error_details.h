#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantrel {

// Diagnostic key-value texts carried by the firmware errors, in the order they were added.
using FirmwareErrorDetails = std::vector<std::pair<std::string, std::string>>;

// "{expected: 0x01, actual: 0x02}"; "{}" when empty.
std::string formatFirmwareErrorDetails(const FirmwareErrorDetails& details);

}  // namespace vantrel
