/*
 * Checks how a raw lateral offset maps to the car's offset on the simulation page, and how
 * simulationPageValues fills the page from an optional sensor sample, the value mode, optional
 * device info and the connected flag.
 */
#include "features/simulation/simulation_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel {
namespace {

DeviceSensorSample sampleWithOffset(int offset) {
  // The analog values include 300 and -5, outside 0..255, to exercise clamping. The normalized
  // values are 1..8 so they cannot be mistaken for the analog ones.
  return DeviceSensorSample({true, false, false, true, false, false, false, true},
                            {10, 20, 30, 300, -5, 60, 70, 255}, {1, 2, 3, 4, 5, 6, 7, 8}, offset);
}

TEST(SimulationLateralCarOffset, MovesTheCarAwayFromTheMeasuredSideUpToFullScale) {
  const struct {
    std::optional<int> raw;
    double expected;
  } cases[] = {
      {255, -1.2 * 255 / 511},  // about -0.599
      {600, -1.2},
      {-1000, 1.2},
      {std::nullopt, 0.0},
      {0, 0.0},
      {511, -1.2},
      {-511, 1.2},
      {-100, 1.2 * 100 / 511},
      {32767, -1.2},
      {-32768, 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw.value_or(-99999));
    EXPECT_DOUBLE_EQ(simulationLateralCarOffset(c.raw), c.expected);
  }
  EXPECT_NEAR(simulationLateralCarOffset(255), -0.599, 0.0005);
  // A zero reading gives +0.0; negating it would have given -0.0.
  EXPECT_FALSE(std::signbit(simulationLateralCarOffset(0)));
}

TEST(SimulationPageValues, WithoutASampleEverythingIsAtRest) {
  const SimulationPageValues values =
      simulationPageValues(std::nullopt, SensorValueMode::analog, std::nullopt, false);
  // With no sample and no device, every field keeps its default.
  EXPECT_EQ(values, SimulationPageValues{});
}

TEST(SimulationPageValues, TheModeChoosesBetweenAnalogAndNormalizedValues) {
  const auto sample = sampleWithOffset(255);
  const auto analog = simulationPageValues(sample, SensorValueMode::analog, std::nullopt, true);
  // In analog mode 300 is clamped to 255 and -5 to 0.
  EXPECT_EQ(analog.channelValues, (ChannelValues{10, 20, 30, 255, 0, 60, 70, 255}));
  EXPECT_EQ(analog.rawOffset, 255);
  EXPECT_DOUBLE_EQ(analog.lateralCarOffset, -1.2 * 255 / 511);
  EXPECT_EQ(analog.digital, sample.digital());
  EXPECT_TRUE(analog.hasSample);
  EXPECT_TRUE(analog.connected);

  const auto normal = simulationPageValues(sample, SensorValueMode::normal, std::nullopt, true);
  EXPECT_EQ(normal.channelValues, (ChannelValues{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SimulationPageValues, TheBoardIsKnownOnlyWhileConnected) {
  const DeviceInfo curved(66, 0x21, DeviceBoardType::curved, 10, DeviceRunMode::normal);
  const auto connected = simulationPageValues(std::nullopt, SensorValueMode::analog, curved, true);
  // While connected, the board type and hardware version come from the device info.
  EXPECT_EQ(connected.boardType, DeviceBoardType::curved);
  EXPECT_EQ(connected.hardwareVersion, 66);

  const auto disconnected =
      simulationPageValues(std::nullopt, SensorValueMode::analog, curved, false);
  // Once disconnected they are cleared, even though device info is still passed in.
  EXPECT_EQ(disconnected.boardType, std::nullopt);
  EXPECT_EQ(disconnected.hardwareVersion, std::nullopt);
}

}  // namespace
}  // namespace vantrel
