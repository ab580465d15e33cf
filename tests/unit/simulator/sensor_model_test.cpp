/*
 * Checks the simulated line sensor from the recorded bytes up to the moving line. The first tests
 * call the free pieces directly: the 20-byte record encoding, normalizing raw channels against
 * calibration levels, and turning normalized channels into a signed offset. The later tests drive
 * SensorModel or a whole BoardApplication built by readAt. readAt builds a motionless, noise-free
 * line and reads it at time zero, so each reading depends only on where the line sits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "simulator/board_application.h"
#include "simulator/sensor_model.h"
#include "simulator/sensor_reading.h"

namespace vantrel::sim {
namespace {

// Speed zero keeps the line at positionMm for any time asked, and a default noise of 0 keeps
// samples repeatable.
SensorSettings stillLine(double positionMm, double noise = 0.0) {
  SensorSettings settings;
  settings.linePositionMm = positionMm;
  settings.speedMmPerS = 0.0;
  settings.noise = noise;
  return settings;
}

// Goes through BoardApplication so the reading carries the digital bits, normalized values and
// offset that the application computes. It is built and read at the same TimePoint.
SensorReading readAt(double positionMm) {
  BoardSettings settings;
  settings.sensor = stillLine(positionMm);
  BoardApplication application(settings, TimePoint{});
  return application.read(TimePoint{});
}

// Layout as checked: status, digital, 8 analog, 8 normalized, then offset as a little-endian
// int16, so -2 becomes 0xFE 0xFF; 2 + 8 + 8 + 2 = 20 bytes.
TEST(SensorReadingTest, EncodesTheTwentyByteRecord) {
  SensorReading reading;
  reading.status = 0x03;
  reading.digital = 0x18;
  reading.analog = {1, 2, 3, 4, 5, 6, 7, 8};
  reading.normalized = {9, 10, 11, 12, 13, 14, 15, 16};
  reading.offset = -2;
  EXPECT_EQ(reading.encode(),
            (Bytes{0x03, 0x18, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xFE, 0xFF}));
}

// Worked number for channel 3: (200 - 115) / (200 - 30) * 255 = 127.5, which becomes 128. Analog
// 250 lies past the background level and gives 0. On channels 5-8, 100 gives 255 - 100 = 155.
TEST(SensorReadingTest, NormalizesAgainstTheStoredLevels) {
  CalibrationValues calibration;
  calibration.background = {200, 200, 200, 200, 0, 0, 0, 0};
  calibration.line = {30, 30, 30, 30, 0, 0, 0, 0};
  const std::array<std::uint8_t, 8> analog{200, 30, 115, 250, 0, 255, 100, 200};
  // Channels 5-8 have no usable levels and read inverted analog values.
  EXPECT_EQ(normalizeReadings(analog, calibration),
            (std::array<std::uint8_t, 8>{0, 255, 128, 0, 255, 0, 155, 55}));
}

// The second argument of lineOffset is the previous offset. It is returned when the line is not
// seen, as in the last two cases.
TEST(SensorReadingTest, OffsetIsTheCentroidOfTheLineAndHoldsWhenTheLineIsLost) {
  struct Case {
    std::array<std::uint8_t, 8> normalized;
    std::int16_t expected;
  };
  const Case cases[] = {
      {{255, 0, 0, 0, 0, 0, 0, 0}, -511}, {{0, 0, 0, 0, 0, 0, 0, 255}, 511},
      {{0, 0, 0, 255, 255, 0, 0, 0}, 0},  {{0, 0, 0, 0, 255, 0, 0, 0}, 73},  // 0.5 of 3.5 channels
      {{0, 0, 0, 0, 0, 0, 30, 30}, 77},  // out of sight (below the floor): held
      {{10, 5, 0, 0, 0, 0, 0, 0}, 77},
  };
  // The centroid is measured from the board centre at channel index 3.5, scaled so an edge channel
  // gives ±511. Index 4 alone is 0.5 / 3.5 * 511 = 73.
  for (const auto& c : cases)
    EXPECT_EQ(lineOffset(c.normalized, 77), c.expected);
}

// Sweeps the line across the board in 3 mm steps. Each offset must be no smaller than the one
// before it.
TEST(SensorModelTest, TheOffsetSpansTheBoardAndFollowsTheLine) {
  // Starts at the int16 minimum so the first comparison always passes.
  std::int16_t previous = -32768;
  for (double position = -42.0; position <= 42.0; position += 3.0) {
    const SensorReading reading = readAt(position);
    EXPECT_GE(reading.offset, previous) << position;
    previous = reading.offset;
  }
  // Both board edges and the centre must land within 5 of the offset's ends and its middle.
  EXPECT_NEAR(readAt(-42.0).offset, -511, 5);
  EXPECT_NEAR(readAt(0.0).offset, 0, 5);
  EXPECT_NEAR(readAt(42.0).offset, 511, 5);
}

// Indices are 0-based, so channels 2 and 3 are bits 1 and 2 of digital.
TEST(SensorModelTest, ChannelsUnderTheLineAreDarkAndOn) {
  // An 18 mm line at -24 mm covers channels 2 (-30) and 3 (-18) fully.
  const SensorReading reading = readAt(-24.0);
  EXPECT_EQ(reading.digital, 0b0000'0110);
  for (std::size_t i = 0; i < 8; ++i) {
    const bool onLine = i == 1 || i == 2;
    EXPECT_EQ(reading.normalized[i], onLine ? 255 : 0) << i;
  }
  // A plain reading has status 0, with no overexposure or lock bits set.
  EXPECT_EQ(reading.status, 0);
}

// The position follows amplitude * sin(speed / amplitude * t), with t in seconds of unpaused time.
TEST(SensorModelTest, TheLineSweepsSmoothlyAndPauses) {
  SensorSettings settings;
  settings.speedMmPerS = 30.0;
  settings.sweepAmplitudeMm = 45.0;
  SensorModel model(settings, TimePoint{});
  EXPECT_DOUBLE_EQ(model.linePositionAt(TimePoint{}), 0.0);
  // 30 / 45 * 1.5 s is the phase after 1.5 s of running.
  const double expected = 45.0 * std::sin(30.0 / 45.0 * 1.5);
  EXPECT_NEAR(model.linePositionAt(1500ms), expected, 1e-9);
  // Pausing at 1.5 s freezes the line, so at 4 s it still sits where it was at 1.5 s.
  model.setPaused(1500ms, true);
  EXPECT_NEAR(model.linePositionAt(4s), expected, 1e-9);
  model.setPaused(4s, false);
  // After resuming at 4 s, one more second has run, so the phase uses 1.5 + 1 = 2.5 s.
  EXPECT_NEAR(model.linePositionAt(5s), 45.0 * std::sin(30.0 / 45.0 * 2.5), 1e-9);
}

// Two models with the same settings must give equal samples draw by draw. A model with seed 2 must
// differ in at least one of ten draws.
TEST(SensorModelTest, NoiseIsSeeded) {
  SensorSettings settings = stillLine(0.0, 2.0);
  SensorModel first(settings, TimePoint{});
  SensorModel second(settings, TimePoint{});
  settings.seed = 2;
  SensorModel other(settings, TimePoint{});
  bool differs = false;
  for (int i = 0; i < 10; ++i) {
    const auto a = first.sample(TimePoint{});
    EXPECT_EQ(a.values, second.sample(TimePoint{}).values);
    differs = differs || a.values != other.sample(TimePoint{}).values;
  }
  EXPECT_TRUE(differs);
}

// A line at -42 mm lies over channel 1 (index 0). Glare must push the bare-floor channel 8 to 255
// but leave index 0 below it.
TEST(SensorModelTest, GlareSaturatesTheFloorChannels) {
  SensorModel model(stillLine(-42.0), TimePoint{});
  model.setOverexposed(true);
  const auto sample = model.sample(TimePoint{});
  EXPECT_TRUE(sample.overexposed);
  EXPECT_LT(sample.values[0], 255) << "the line keeps channel 1 dark enough";
  EXPECT_EQ(sample.values[7], 255);
}

}  // namespace
}  // namespace vantrel::sim
