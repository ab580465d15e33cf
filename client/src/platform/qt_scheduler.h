#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <deque>
#include <memory>
#include <mutex>

#include "shared/async/scheduler.h"

namespace vantrel {

namespace detail {
class QtSchedulerContext;
}

// The scheduler on the Qt event loop of the thread that creates it. Its timers wait behind one
// precise Qt timer, and those due together run in one pass of the loop; posted callbacks may come
// from any thread: each waits in a queue behind a mutex and a queued event runs the oldest. (The
// queue is ours rather than a functor inside the event so that its hand-over between threads is
// visible to ThreadSanitizer, which cannot see Qt's own locking.)
class QtScheduler final : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  TimePoint now() const override;
  void post(Callback callback) override;

 protected:
  void armTimer(const std::shared_ptr<detail::TimerState>& timer) override;

 private:
  // Runs the oldest posted callback when `event` is the one posted for it.
  bool runOldestPosted(QEvent* event);

  std::mutex postedMutex_;
  std::deque<Callback> posted_;  // guarded by postedMutex_
  // Owns the Qt timers and receives the posted events; lives on the creating thread.
  std::unique_ptr<detail::QtSchedulerContext> context_;
  QElapsedTimer clock_;
};

}  // namespace vantrel
