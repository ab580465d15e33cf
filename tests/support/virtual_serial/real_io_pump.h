#pragma once

#include <chrono>
#include <functional>

#include "shared/async/virtual_scheduler.h"

namespace vantrel::testing {

// Runs the scheduler's work as it is posted by real I/O threads until `done` holds or `wallLimit`
// passes; returns whether `done` held. Virtual time does not move.
inline bool pumpUntil(VirtualScheduler& scheduler, const std::function<bool()>& done,
                      std::chrono::milliseconds wallLimit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + wallLimit;
  for (;;) {
    scheduler.runUntilIdle();
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    scheduler.waitForPost(std::min(left, std::chrono::milliseconds(50)));
  }
}

// Lets virtual time follow the wall clock, as the application's scheduler does, while the work
// posted by real I/O threads runs; until `done` holds or `wallLimit` passes. Returns whether
// `done` held.
inline bool runInRealTime(VirtualScheduler& scheduler, const std::function<bool()>& done,
                          std::chrono::milliseconds wallLimit = std::chrono::seconds(20)) {
  const auto start = std::chrono::steady_clock::now();
  const TimePoint virtualStart = scheduler.now();
  for (;;) {
    scheduler.runUntilIdle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() - start > wallLimit) return false;
    scheduler.waitForPost(std::chrono::milliseconds(1));
    const TimePoint target = virtualStart + std::chrono::duration_cast<Duration>(
                                                std::chrono::steady_clock::now() - start);
    if (target > scheduler.now()) scheduler.advanceBy(target - scheduler.now());
  }
}

}  // namespace vantrel::testing
