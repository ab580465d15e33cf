/*
 * Turns a board's calibration into the settings text "b1,...,b8;l1,...,l8" and back again, and
 * derives the key the text is kept under from the board's type and hardware version. The decoder
 * accepts only the shape the encoder writes. Each list must hold exactly as many fields as
 * CalibrationData::Values has, and each field must be a plain decimal from 0 to kLargestValue.
 */
#include "features/calibration_keeping/kept_calibration_store.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vantrel {

namespace {

constexpr int kLargestValue = 0xFF;

std::string encodeValues(const CalibrationData::Values& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

// Each field is cut at the next comma. The last field must have no comma after it, and every
// earlier field must have one. For a list of eight, "1,2,3,4,5,6,7,8" passes. "1,2,3" fails at the
// fourth field, where a comma is missing, and "1,2,3,4,5,6,7,8,9" fails at the eighth, where one
// is extra.
std::optional<CalibrationData::Values> decodeValues(std::string_view text) {
  CalibrationData::Values values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t comma = text.find(',');
    const bool last = i + 1 == values.size();
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const std::string_view field = text.substr(0, comma);
    int value = -1;
    // from_chars must consume the whole field, so "12a" and "" are refused, as are "+5" (no sign
    // accepted) and "-1" or "300" (outside the range).
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty() || value < 0 ||
        value > kLargestValue) {
      return std::nullopt;
    }
    values[i] = value;
    if (!last) text.remove_prefix(comma + 1);
  }
  return values;
}

}  // namespace

std::string keptCalibrationKey(const DeviceInfo& info) {
  char hardware[8];
  // Only the low byte of the raw version is used, as two uppercase hex digits, so 0x12 gives the
  // key "straight-0x12". The buffer fits "0x", two digits and the terminator. Any board type other
  // than curved is named straight.
  std::snprintf(hardware, sizeof hardware, "0x%02X", info.hardwareVersionRaw() & 0xFF);
  const char* type = info.boardType() == DeviceBoardType::curved ? "curved" : "straight";
  return std::string(type) + "-" + hardware;
}

bool holdsNoCalibration(const CalibrationData& values) {
  const auto zero = [](int value) { return value == 0; };
  return std::all_of(values.background().begin(), values.background().end(), zero) &&
         std::all_of(values.line().begin(), values.line().end(), zero);
}

std::string encodeKeptCalibration(const CalibrationData& values) {
  return encodeValues(values.background()) + ";" + encodeValues(values.line());
}

std::optional<CalibrationData> decodeKeptCalibration(std::string_view text) {
  // The text is split at the first semicolon. A second semicolon in the line part makes that
  // part's last field unparsable, so the whole text is refused.
  const std::size_t separator = text.find(';');
  if (separator == std::string_view::npos) return std::nullopt;
  const auto background = decodeValues(text.substr(0, separator));
  const auto line = decodeValues(text.substr(separator + 1));
  if (!background || !line) return std::nullopt;
  return CalibrationData(*background, *line);
}

}  // namespace vantrel
