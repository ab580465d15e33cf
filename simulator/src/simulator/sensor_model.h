#pragma once

#include <array>
#include <cstdint>

#include "shared/async/time.h"
#include "simulator/board_settings.h"
#include "simulator/calibration_values.h"
#include "simulator/seeded_random.h"

namespace vantrel::sim {

// The optics: a dark line on a light floor, moving under eight reflective channels spaced
// kChannelPitchMm apart. Each channel sees a small spot; its reading falls from the floor's level
// to the line's as the line covers the spot, scaled by the channel's gain, plus seeded noise.
class SensorModel {
 public:
  static constexpr double kChannelPitchMm = 12.0;
  static constexpr double kSpotRadiusMm = 3.0;
  // Counts at gain 1 over the bare floor and over the middle of the line.
  static constexpr double kFloorLevel = 200.0;
  static constexpr double kLineLevel = 28.0;
  // Stray light on every channel when the board is overexposed.
  static constexpr double kGlareLevel = 150.0;

  struct AnalogSample {
    std::array<std::uint8_t, 8> values{};
    // At least one channel is saturated.
    bool overexposed = false;
  };

  SensorModel(const SensorSettings& settings, TimePoint start);

  // Centre of the line at `time` (mm, 0 under the board's centre, negative towards channel 1).
  double linePositionAt(TimePoint time) const;
  // The line sweeps sinusoidally within +-sweepAmplitude; a position outside it holds still until
  // the line is set back inside.
  void setLinePosition(TimePoint now, double positionMm);
  void setSpeed(TimePoint now, double mmPerSecond);
  void setLineWidth(double widthMm) { lineWidthMm_ = widthMm; }
  void setPaused(TimePoint now, bool paused);
  void setOverexposed(bool overexposed) { overexposed_ = overexposed; }
  bool paused() const { return paused_; }
  bool overexposed() const { return overexposed_; }

  // Reads all channels now; every call draws fresh noise.
  AnalogSample sample(TimePoint now);
  // Reads all channels with the line squarely under the channels of `lineChannels` (bit i for
  // channel i + 1) and the bare floor under the others, as a calibration step has the user set
  // the board down; fresh noise as for sample().
  AnalogSample sampleScene(std::uint8_t lineChannels);
  // The noise-free levels of each channel over the floor and over the line: what the factory
  // stores as calibration.
  CalibrationValues nominalCalibration() const;

  // Centre of channel `index` (0 to 7) in mm.
  static double channelCentreMm(int index) { return (index - 3.5) * kChannelPitchMm; }

 private:
  bool moving() const { return !paused_ && speedMmPerS_ > 0.0 && amplitudeMm_ > 0.0; }
  // Re-anchors the motion at `now`, so a change of speed or pause does not make the line jump.
  void rebase(TimePoint now);
  double coverage(int channel, double linePositionMm) const;
  // Reads all channels, each covered by the line to the given fraction (0 to 1).
  AnalogSample read(const std::array<double, 8>& covered);

  double amplitudeMm_;
  double speedMmPerS_;
  double lineWidthMm_;
  bool paused_;
  bool overexposed_ = false;
  std::array<double, 8> gains_;
  double noise_;
  SeededRandom random_;

  TimePoint anchor_;
  // Phase of the sweep at anchor_, and the position held while not moving.
  double anchorPhase_ = 0.0;
  double heldPositionMm_ = 0.0;
};

}  // namespace vantrel::sim
