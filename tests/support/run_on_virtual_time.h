#pragma once

// Running asynchronous work to its end on virtual time, a millisecond at a time, as the real
// event loop would let it run.

#include <gtest/gtest.h>

#include <chrono>

#include "shared/async/task.h"
#include "shared/async/virtual_scheduler.h"

namespace vantrel::testing {

// Runs `task` on virtual time, 1 ms at a time, until it ends.
inline void runToEnd(VirtualScheduler& scheduler, Task<void> task,
                     Duration limit = std::chrono::seconds(60)) {
  task.start();
  for (Duration waited{}; !task.isReady() && waited < limit; waited += std::chrono::milliseconds(1))
    scheduler.advanceBy(std::chrono::milliseconds(1));
  ASSERT_TRUE(task.isReady());
  task.result();
}

// Advances virtual time in 1 ms steps until `done` holds (or the limit passes).
template <typename Predicate>
bool advanceUntil(VirtualScheduler& scheduler, Predicate done,
                  Duration limit = std::chrono::seconds(60)) {
  for (Duration waited{}; !done() && waited < limit; waited += std::chrono::milliseconds(1))
    scheduler.advanceBy(std::chrono::milliseconds(1));
  return done();
}

}  // namespace vantrel::testing
