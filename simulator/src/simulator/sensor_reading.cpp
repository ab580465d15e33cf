/*
 * Builds the 20-byte sensor record and the values in it. normalizeReadings maps raw counts onto
 * 0..255 using calibration, and digitalStates and lineOffset both work from those normalized
 * values.
 */
#include "simulator/sensor_reading.h"

#include <algorithm>
#include <cmath>

namespace vantrel::sim {

namespace {

// Normalized values at or below this are background glints, not line.
constexpr int kLineFloor = 40;
// Below this much summed weight the line is out of sight.
constexpr int kLineInSight = 60;
// A normalized value at or above this counts as on.
constexpr int kDigitalThreshold = 128;

}  // namespace

Bytes SensorReading::encode() const {
  Bytes record;
  record.reserve(20);
  record.push_back(status);
  record.push_back(digital);
  record.insert(record.end(), analog.begin(), analog.end());
  record.insert(record.end(), normalized.begin(), normalized.end());
  // The signed offset goes out as its two's-complement bits, so -1 becomes FF FF.
  const auto raw = static_cast<std::uint16_t>(offset);
  record.push_back(static_cast<std::uint8_t>(raw & 0xFF));
  record.push_back(static_cast<std::uint8_t>(raw >> 8));
  return record;
}

std::array<std::uint8_t, 8> normalizeReadings(const std::array<std::uint8_t, 8>& analog,
                                              const CalibrationValues& calibration) {
  std::array<std::uint8_t, 8> normalized{};
  for (std::size_t i = 0; i < analog.size(); ++i) {
    const int background = calibration.background[i];
    const int line = calibration.line[i];
    if (background <= line) {
      normalized[i] = static_cast<std::uint8_t>(255 - analog[i]);
      continue;
    }
    const double scaled = 255.0 * (background - analog[i]) / (background - line);
    normalized[i] = static_cast<std::uint8_t>(std::clamp(std::lround(scaled), 0L, 255L));
  }
  return normalized;
}

std::uint8_t digitalStates(const std::array<std::uint8_t, 8>& normalized) {
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < normalized.size(); ++i) {
    if (normalized[i] >= kDigitalThreshold) bits |= static_cast<std::uint8_t>(1U << i);
  }
  return bits;
}

std::int16_t lineOffset(const std::array<std::uint8_t, 8>& normalized, std::int16_t lastOffset) {
  double weightSum = 0.0;
  double moment = 0.0;
  for (std::size_t i = 0; i < normalized.size(); ++i) {
    // Positions run -3.5 to 3.5, so the board's centre is 0.
    const int weight = std::max(0, normalized[i] - kLineFloor);
    weightSum += weight;
    moment += weight * (static_cast<double>(i) - 3.5);
  }
  if (weightSum < kLineInSight) return lastOffset;
  // A lone channel 8 at 255 gives a centroid of 3.5, which scales to 511. Equal weight on channels
  // 4 and 5 gives 0. A single channel at 99 weighs only 59 and counts as out of sight.
  return static_cast<std::int16_t>(std::lround(moment / weightSum / 3.5 * kOffsetFullScale));
}

}  // namespace vantrel::sim
