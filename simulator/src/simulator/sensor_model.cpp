/*
 * Moves a simulated line under eight channels and turns its position into 8-bit readings. The
 * position comes from a sweep phase anchored at anchor_, which the setters re-anchor so the motion
 * stays continuous. coverage gives each channel's covered fraction, and read turns fractions into
 * gain-scaled counts with noise. sample and sampleScene share one seeded generator, so call order
 * decides which noise each reading gets.
 */
#include "simulator/sensor_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::sim {

namespace {

double seconds(Duration d) {
  return static_cast<double>(d.count()) / 1e6;
}

}  // namespace

SensorModel::SensorModel(const SensorSettings& settings, TimePoint start)
    : amplitudeMm_(settings.sweepAmplitudeMm),
      speedMmPerS_(settings.speedMmPerS),
      lineWidthMm_(settings.lineWidthMm),
      paused_(settings.paused),
      gains_(settings.gains),
      noise_(settings.noise),
      random_(settings.seed),
      anchor_(start) {
  // This runs last so the phase uses the amplitude already set. asin puts the phase in [-pi/2,
  // pi/2], so the sweep first heads towards positive positions.
  setLinePosition(start, settings.linePositionMm);
}

double SensorModel::linePositionAt(TimePoint time) const {
  if (!moving() || std::abs(heldPositionMm_) > amplitudeMm_) return heldPositionMm_;
  // The angular rate is speed / amplitude, so the line crosses the centre at exactly speedMmPerS_.
  // With 24 mm amplitude at 48 mm/s the phase advances 2 rad/s, one sweep every pi seconds.
  const double phase = anchorPhase_ + speedMmPerS_ / amplitudeMm_ * seconds(time - anchor_);
  return amplitudeMm_ * std::sin(phase);
}

void SensorModel::setLinePosition(TimePoint now, double positionMm) {
  anchor_ = now;
  heldPositionMm_ = positionMm;
  anchorPhase_ =
      amplitudeMm_ > 0.0 ? std::asin(std::clamp(positionMm / amplitudeMm_, -1.0, 1.0)) : 0.0;
}

void SensorModel::setSpeed(TimePoint now, double mmPerSecond) {
  rebase(now);
  speedMmPerS_ = std::max(0.0, mmPerSecond);
}

void SensorModel::setPaused(TimePoint now, bool paused) {
  rebase(now);
  paused_ = paused;
}

void SensorModel::rebase(TimePoint now) {
  if (moving() && std::abs(heldPositionMm_) <= amplitudeMm_) {
    // Keep the phase (not just the position) so the line goes on in the same direction.
    anchorPhase_ += speedMmPerS_ / amplitudeMm_ * seconds(now - anchor_);
    // Bounds the phase over long runs. When not moving only anchor_ changes, so the held position
    // and phase carry over.
    anchorPhase_ = std::fmod(anchorPhase_, 2.0 * std::numbers::pi);
    heldPositionMm_ = amplitudeMm_ * std::sin(anchorPhase_);
  }
  anchor_ = now;
}

double SensorModel::coverage(int channel, double linePositionMm) const {
  const double centre = channelCentreMm(channel);
  const double lineLeft = linePositionMm - lineWidthMm_ / 2.0;
  const double lineRight = linePositionMm + lineWidthMm_ / 2.0;
  // A 4 mm line centred on a channel overlaps the 6 mm spot by 4, giving 0.67. Disjoint intervals
  // give a negative overlap, which clamps to 0.
  const double overlap =
      std::min(centre + kSpotRadiusMm, lineRight) - std::max(centre - kSpotRadiusMm, lineLeft);
  return std::clamp(overlap / (2.0 * kSpotRadiusMm), 0.0, 1.0);
}

SensorModel::AnalogSample SensorModel::sample(TimePoint now) {
  const double position = linePositionAt(now);
  std::array<double, 8> covered{};
  for (int i = 0; i < 8; ++i)
    covered[static_cast<std::size_t>(i)] = coverage(i, position);
  return read(covered);
}

SensorModel::AnalogSample SensorModel::sampleScene(std::uint8_t lineChannels) {
  std::array<double, 8> covered{};
  for (std::size_t i = 0; i < 8; ++i)
    covered[i] = (lineChannels >> i) & 1U ? 1.0 : 0.0;
  return read(covered);
}

SensorModel::AnalogSample SensorModel::read(const std::array<double, 8>& covered) {
  AnalogSample result;
  for (std::size_t i = 0; i < 8; ++i) {
    double level = kFloorLevel * (1.0 - covered[i]) + kLineLevel * covered[i];
    if (overexposed_) level += kGlareLevel;
    const double value = gains_[i] * level + random_.symmetric(noise_);
    // Saturation is judged before rounding and clamping. With glare, an uncovered gain-1 channel
    // reads 350, is flagged and sends 255.
    if (value >= 255.0) result.overexposed = true;
    result.values[i] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  }
  return result;
}

CalibrationValues SensorModel::nominalCalibration() const {
  CalibrationValues values;
  for (std::size_t i = 0; i < 8; ++i) {
    // Gain 1.2 gives 240 over the floor and 34 (33.6 rounded) over the line.
    values.background[i] =
        static_cast<std::uint8_t>(std::clamp(std::lround(gains_[i] * kFloorLevel), 0L, 255L));
    values.line[i] =
        static_cast<std::uint8_t>(std::clamp(std::lround(gains_[i] * kLineLevel), 0L, 255L));
  }
  return values;
}

}  // namespace vantrel::sim
