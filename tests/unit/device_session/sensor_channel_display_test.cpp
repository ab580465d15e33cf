/*
 * Checks the helpers that turn a sensor sample, or its absence, into the eight channel values and
 * on/off flags a display shows.
 */
#include "features/device_session/sensor_channel_display.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

// Values below 0 become 0 and values above 255 become 255. Shorter lists are padded with 0, and
// longer ones are cut to their first eight entries.
TEST(SensorChannelDisplay, ValuesAreClampedToOneByteAndMissingChannelsReadZero) {
  const struct {
    const char* name;
    std::vector<int> values;
    ChannelValues shown;
  } cases[] = {
      {"in range", {0, 1, 85, 128, 170, 200, 254, 255}, {0, 1, 85, 128, 170, 200, 254, 255}},
      {"small values", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"out of range", {256, -1, 300, -600, 255, 0, 1000, 7}, {255, 0, 255, 0, 255, 0, 255, 7}},
      {"far out of range",
       {-1, 256, 0, 255, 1000, -1000, 128, 7},
       {0, 255, 0, 255, 255, 0, 128, 7}},
      {"short list", {9, 300, 4}, {9, 255, 4, 0, 0, 0, 0, 0}},
      {"short list in range", {9, 8, 7}, {9, 8, 7, 0, 0, 0, 0, 0}},
      {"empty list", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"long list", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(displayedChannelValues(c.values), c.shown);
  }
}

// Missing flags are padded with false, so an empty span gives all eight off.
TEST(SensorChannelDisplay, MissingDigitalFlagsReadOff) {
  const bool three[] = {true, false, true};
  EXPECT_EQ(displayedChannelStates(three),
            (ChannelStates{true, false, true, false, false, false, false, false}));
  EXPECT_EQ(displayedChannelStates({}), ChannelStates{});
}

// Analog mode passes the raw values through. Normal mode clamps the normalized ones, so 300
// becomes 255 and -5 becomes 0. The digital flags are taken as they are.
TEST(SensorChannelDisplay, TheModeSelectsRawOrNormalizedValuesOfTheSample) {
  const DeviceSensorSample sample({true, false, false, false, false, false, false, true},
                                  {10, 20, 30, 40, 50, 60, 70, 80}, {300, 200, 100, 0, -5, 1, 2, 3},
                                  -42);
  EXPECT_EQ(selectedChannelValues(sample, SensorValueMode::analog),
            (ChannelValues{10, 20, 30, 40, 50, 60, 70, 80}));
  EXPECT_EQ(selectedChannelValues(sample, SensorValueMode::normal),
            (ChannelValues{255, 200, 100, 0, 0, 1, 2, 3}));
  EXPECT_EQ(digitalChannelStates(sample),
            (ChannelStates{true, false, false, false, false, false, false, true}));
}

// With no sample, both modes give the default all-zero values and all flags off.
TEST(SensorChannelDisplay, WithoutASampleEverythingIsOffAndZero) {
  for (SensorValueMode mode : {SensorValueMode::analog, SensorValueMode::normal})
    EXPECT_EQ(selectedChannelValues(std::nullopt, mode), ChannelValues{});
  EXPECT_EQ(digitalChannelStates(std::nullopt), ChannelStates{});
}

}  // namespace
}  // namespace vantrel
