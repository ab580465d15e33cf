/*
 * Checks Throttle on a VirtualScheduler. A request after a quiet interval runs the action at once,
 * and later requests within the interval fold into one run at its end. A throttle destroyed with a
 * run owed never runs it, and a request made from inside the action is owed for the next interval.
 */
#include "shared/async/throttle.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/async/virtual_scheduler.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

class ThrottleTest : public ::testing::Test {
 protected:
  VirtualScheduler scheduler;
};

TEST_F(ThrottleTest, RunsAtOnceAfterQuietAndFoldsTheRestIntoOneRunAtTheIntervalsEnd) {
  struct Case {
    std::vector<Duration> requests;
    std::vector<TimePoint> runs;
  };
  // With a 20ms interval, {0, 10, 25} runs at 0, at 20 for the request at 10, and at 40 for the
  // one at 25; {0, 50, 51} runs at 0, at 50 after quiet, and at 70.
  const std::vector<Case> cases = {
      {{0ms}, {0ms}},
      {{0ms, 0ms, 5ms, 19ms}, {0ms, 20ms}},
      {{0ms, 20ms, 40ms}, {0ms, 20ms, 40ms}},
      {{0ms, 10ms, 25ms}, {0ms, 20ms, 40ms}},
      {{0ms, 50ms, 51ms}, {0ms, 50ms, 70ms}},
  };
  for (const Case& c : cases) {
    VirtualScheduler fresh;
    std::vector<TimePoint> seen;
    Throttle subject{fresh, 20ms, [&] { seen.push_back(fresh.now()); }};
    for (Duration at : c.requests) {
      // Advancing by the difference from now() puts each request at its absolute time.
      fresh.advanceBy(at - fresh.now());
      subject.request();
    }
    fresh.advanceBy(1s);
    EXPECT_EQ(seen, c.runs) << "case with " << c.requests.size() << " requests";
  }
}

TEST_F(ThrottleTest, AThrottleDestroyedWithARunOwedNeverRunsIt) {
  int ran = 0;
  {
    Throttle subject{scheduler, 20ms, [&] { ++ran; }};
    subject.request();
    subject.request();
    EXPECT_TRUE(subject.isPending());
  }
  scheduler.advanceBy(1s);
  // Only the immediate run happened; the owed one was dropped with the throttle.
  EXPECT_EQ(ran, 1);
}

TEST_F(ThrottleTest, ARequestFromInsideTheActionIsOwedForTheNextInterval) {
  int ran = 0;
  Throttle* self = nullptr;
  Throttle subject{scheduler, 20ms, [&] {
                     // self is set before the first request so the action can request again; that
                     // request is owed and runs at 20ms.
                     if (++ran == 1) self->request();
                   }};
  self = &subject;
  subject.request();
  EXPECT_EQ(ran, 1);
  scheduler.advanceBy(19ms);
  EXPECT_EQ(ran, 1);
  scheduler.advanceBy(1ms);
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace vantrel
