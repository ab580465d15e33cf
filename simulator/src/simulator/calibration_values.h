#pragma once

#include <array>
#include <cstdint>

#include "shared/bytes.h"

namespace vantrel::sim {

// Background (white) and line (black) level of each channel, as the board stores them.
struct CalibrationValues {
  std::array<std::uint8_t, 8> background{};
  std::array<std::uint8_t, 8> line{};

  // The 16-byte calibration record: backgrounds of channels 1 to 8, then lines.
  Bytes encode() const;
  // All zeros: what an uncalibrated board holds.
  bool isEmpty() const;

  friend bool operator==(const CalibrationValues&, const CalibrationValues&) = default;
};

}  // namespace vantrel::sim
