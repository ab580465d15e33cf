/*
 * Turns option text into unsigned integers, doubles and microsecond durations. std::from_chars
 * does the parsing, and refuse turns any failure into an ArgumentError naming the option, the rule
 * and the text given.
 */
#include "simulator/option_values.h"

#include <charconv>
#include <system_error>

#include "shared/errors.h"

namespace vantrel::sim {

namespace {

// Never returns, so every caller relies on the throw to stop parsing.
[[noreturn]] void refuse(std::string_view option, const char* message, std::string_view text) {
  throw ArgumentError(std::string(option), message, std::string(text));
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// The whole text must be consumed, so "12a" and a bare "0x" (empty digits) are refused. A leading
// sign fails from_chars for an unsigned type. Range is checked after parsing: "0x100" with max 255
// reads 256 and is refused.
std::uint64_t parseUnsigned(std::string_view option, std::string_view text, std::uint64_t max) {
  std::string_view digits = text;
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    refuse(option, "must be a whole number", text);
  }
  if (value > max) refuse(option, ("must be at most " + std::to_string(max)).c_str(), text);
  return value;
}

double parseNumber(std::string_view option, std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    refuse(option, "must be a number", text);
  }
  return value;
}

// "us" and "ms" are tested before "s" because both end in s. Durations count microseconds and
// round to the nearest, so "1.5ms" gives 1500 and "0.0004s" gives 400.
Duration parseDuration(std::string_view option, std::string_view text) {
  std::string_view number = text;
  double scale = 1000.0;  // milliseconds in microseconds
  if (endsWith(number, "us")) {
    number.remove_suffix(2);
    scale = 1.0;
  } else if (endsWith(number, "ms")) {
    number.remove_suffix(2);
  } else if (endsWith(number, "s")) {
    number.remove_suffix(1);
    scale = 1'000'000.0;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Negative values are refused; zero is accepted.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || value < 0) {
    refuse(option, "must be a duration such as 300us, 20ms or 2s", text);
  }
  return Duration(static_cast<Duration::rep>(value * scale + 0.5));
}

}  // namespace vantrel::sim
