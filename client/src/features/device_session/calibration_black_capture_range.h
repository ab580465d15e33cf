#pragma once

#include <cstdint>

namespace vantrel {

// Which part of the line a black capture measures; curved boards are captured in two halves.
enum class CalibrationBlackCaptureRange { all, firstHalf, secondHalf };

// The payload byte of the black capture command: 0, 1, 2.
constexpr std::uint8_t rangeCode(CalibrationBlackCaptureRange range) {
  return static_cast<std::uint8_t>(range);
}

}  // namespace vantrel
