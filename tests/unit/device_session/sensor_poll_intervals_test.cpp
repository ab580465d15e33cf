/*
 * Checks that poll intervals are labelled as a number followed directly by "ms", and that any
 * stored interval outside kSensorPollIntervalsMs is shown as 10 ms.
 */
#include "features/device_session/sensor_poll_intervals.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(PollIntervalChoices, LabelsCarryTheUnitWithoutABlank) {
  EXPECT_EQ(pollIntervalLabel(200), "200ms");
  EXPECT_EQ(pollIntervalLabel(10), "10ms");
  EXPECT_EQ(pollIntervalLabel(1000), "1000ms");
}

TEST(PollIntervalChoices, AnIntervalThatIsNoChoiceShowsTheFirstChoice) {
  for (int choice : kSensorPollIntervalsMs)
    EXPECT_EQ(displayedPollIntervalMs(choice), choice);
  for (int other : {0, 30, 199, 2000, -10})
    EXPECT_EQ(displayedPollIntervalMs(other), 10) << other;
}

}  // namespace
}  // namespace vantrel
