#pragma once

#include <array>
#include <cstdint>

#include "shared/bytes.h"
#include "simulator/calibration_values.h"

namespace vantrel::sim {

inline constexpr std::uint8_t kStatusOverexposed = 0x01;
inline constexpr std::uint8_t kStatusCalibrationLocked = 0x02;
// Full scale of the line offset: a line under channel 1 or 8 reads -511 or 511.
inline constexpr int kOffsetFullScale = 511;

// One sensor record as the board sends it (answer 129, report 221).
struct SensorReading {
  std::uint8_t status = 0;
  std::uint8_t digital = 0;
  std::array<std::uint8_t, 8> analog{};
  std::array<std::uint8_t, 8> normalized{};
  std::int16_t offset = 0;

  // The 20-byte record: status, digital bits, 8 analog, 8 normalized, offset (LE).
  Bytes encode() const;
};

// 0 on the background, 255 on the line, from the stored levels. A channel without usable levels
// (uncalibrated: line not below background) falls back to the inverted analog value.
std::array<std::uint8_t, 8> normalizeReadings(const std::array<std::uint8_t, 8>& analog,
                                              const CalibrationValues& calibration);

// A channel is on when it sees mostly line.
std::uint8_t digitalStates(const std::array<std::uint8_t, 8>& normalized);

// Centroid of the channels that see the line, scaled to -511 (channel 1) .. 511 (channel 8).
// With no line in sight the board keeps reporting where it saw it last.
std::int16_t lineOffset(const std::array<std::uint8_t, 8>& normalized, std::int16_t lastOffset);

}  // namespace vantrel::sim
