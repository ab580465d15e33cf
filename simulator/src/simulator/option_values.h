#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/async/time.h"

namespace vantrel::sim {

// Values of command-line options. Each raises ArgumentError naming `option` when the text is not
// a value of its kind or lies outside the range.

// Decimal, or hexadecimal with 0x ("0x21").
std::uint64_t parseUnsigned(std::string_view option, std::string_view text, std::uint64_t max);
double parseNumber(std::string_view option, std::string_view text);
// A number with the unit us, ms or s ("500ms", "2s"); a bare number is milliseconds.
Duration parseDuration(std::string_view option, std::string_view text);

}  // namespace vantrel::sim
