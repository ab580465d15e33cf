#pragma once

#include <functional>
#include <optional>

#include "shared/async/scheduler.h"

namespace vantrel {

// Runs an action at most once per interval: a request after a quiet interval runs it at once,
// requests within the interval fold into one run at the interval's end. Destroying the throttle
// drops a run it still owes.
class Throttle {
 public:
  Throttle(Scheduler& scheduler, Duration interval, std::function<void()> action);
  Throttle(const Throttle&) = delete;
  Throttle& operator=(const Throttle&) = delete;

  void request();
  bool isPending() const { return pending_.isActive(); }

 private:
  void run();

  Scheduler& scheduler_;
  Duration interval_;
  std::function<void()> action_;
  std::optional<TimePoint> lastRun_;
  TimerHandle pending_;
};

}  // namespace vantrel
