/*
 * Lays out the background levels followed by the line levels in one byte vector, and tests whether
 * every level in both arrays is zero.
 */
#include "simulator/calibration_values.h"

#include <algorithm>

namespace vantrel::sim {

Bytes CalibrationValues::encode() const {
  Bytes record(background.begin(), background.end());
  record.insert(record.end(), line.begin(), line.end());
  return record;
}

bool CalibrationValues::isEmpty() const {
  const auto zero = [](std::uint8_t v) { return v == 0; };
  return std::all_of(background.begin(), background.end(), zero) &&
         std::all_of(line.begin(), line.end(), zero);
}

}  // namespace vantrel::sim
