/*
 * Waits, with a time limit, on a condition that may change whenever one of several notifiers
 * fires. waitUntil checks the condition at once, subscribes the check to every source and starts a
 * timer. waitOn holds the subscriptions and the timer until the shared completer settles, so they
 * are released only when the wait ends.
 */
#include "wait_until.h"

#include <exception>
#include <vector>

#include "features/device_session/device_session_errors.h"
#include "shared/async/completer.h"
#include "shared/errors.h"

namespace vantrel::cli {
namespace {

// Keeps the subscriptions and the time limit alive until the wait ends.
Task<void> waitOn(Completer<void> settled,
                  [[maybe_unused]] std::vector<ListenerSubscription> subscriptions,
                  [[maybe_unused]] TimerHandle timer) {
  co_await settled.future();
}

}  // namespace

Task<void> waitUntil(Scheduler& scheduler, std::vector<ChangeNotifier*> sources,
                     std::function<bool()> done, Duration limit) {
  Completer<void> settled(scheduler);
  auto check = [settled, done = std::move(done)]() mutable {
    // Notifications that come after success, failure or time-out are ignored.
    if (settled.isCompleted()) return;
    try {
      if (done()) settled.complete();
    } catch (...) {
      settled.completeError(std::current_exception());
    }
  };
  check();
  std::vector<ListenerSubscription> subscriptions;
  for (ChangeNotifier* source : sources)
    subscriptions.push_back(source->subscribe(check));
  TimerHandle timer = scheduler.startTimer(limit, [settled]() mutable {
    settled.completeError(TimeoutError(kDeviceResponseTimeout.fallback));
  });
  return waitOn(std::move(settled), std::move(subscriptions), std::move(timer));
}

}  // namespace vantrel::cli
