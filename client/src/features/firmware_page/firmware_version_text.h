#pragma once

#include <string>

namespace vantrel {

// A package's software-version byte as major.minor: the high and the low four bits in decimal
// ("1.2" for 0x12, "1.10" for 0x1A).
std::string packageVersionText(int softwareVersion);

}  // namespace vantrel
