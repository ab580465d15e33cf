/*
 * Implements the throttle with the time of the last run and one pending timer: a request runs the
 * action at once after a full interval, otherwise it schedules a single run for the rest of the
 * interval.
 */
#include "shared/async/throttle.h"

namespace vantrel {

Throttle::Throttle(Scheduler& scheduler, Duration interval, std::function<void()> action)
    : scheduler_(scheduler), interval_(interval), action_(std::move(action)) {}

void Throttle::request() {
  if (pending_.isActive()) return;
  const TimePoint now = scheduler_.now();
  if (!lastRun_ || now - *lastRun_ >= interval_) {
    run();
    return;
  }
  // For example, with a 100ms interval, a last run at 1000ms and a request at 1030ms, the run is
  // scheduled 70ms later, at 1100ms.
  pending_ = scheduler_.startTimer(*lastRun_ + interval_ - now, [this] { run(); });
}

void Throttle::run() {
  lastRun_ = scheduler_.now();
  action_();
}

}  // namespace vantrel
