/*
 * Implements the real-time scheduler loop. post, armTimer and quit change the queues or the flag
 * under one mutex and notify the condition variable. run calls runNext repeatedly, and runNext
 * takes posted callbacks before due timers and sleeps until the earliest deadline when nothing is
 * due. Scheduler time counts from construction.
 */
#include "shared/async/event_loop_scheduler.h"

#include <utility>

namespace vantrel {

EventLoopScheduler::EventLoopScheduler() : start_(std::chrono::steady_clock::now()) {}

EventLoopScheduler::~EventLoopScheduler() {
  destroySpawnedTasks();
}

TimePoint EventLoopScheduler::now() const {
  return std::chrono::duration_cast<TimePoint>(std::chrono::steady_clock::now() - start_);
}

void EventLoopScheduler::post(Callback callback) {
  {
    const std::lock_guard lock(mutex_);
    posted_.push_back(std::move(callback));
  }
  wake_.notify_one();
}

void EventLoopScheduler::quit() {
  {
    const std::lock_guard lock(mutex_);
    quitRequested_ = true;
  }
  wake_.notify_one();
}

void EventLoopScheduler::armTimer(const std::shared_ptr<detail::TimerState>& timer) {
  {
    const std::lock_guard lock(mutex_);
    timers_.push(Entry{timer->deadline, nextSequence_++, timer});
  }
  wake_.notify_one();
}

void EventLoopScheduler::run() {
  // Whatever was queued before the loop started (microtasks included) runs first.
  drainMicrotasks();
  while (runNext()) {
  }
  const std::lock_guard lock(mutex_);
  // The flag is cleared so a later run call loops again; runUntilDone relies on this when it calls
  // run again after an early quit.
  quitRequested_ = false;
}

bool EventLoopScheduler::runNext() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (quitRequested_) return false;
    if (!posted_.empty()) {
      Callback next = std::move(posted_.front());
      posted_.pop_front();
      lock.unlock();
      runCallback(next);
      return true;
    }
    // Cancelled timers are dropped lazily here, so a cancelled entry at the head never decides how
    // long the loop sleeps.
    while (!timers_.empty() && !timers_.top().timer->active)
      timers_.pop();
    if (timers_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const TimePoint deadline = timers_.top().deadline;
    // The loop fires at the deadline itself and never reads the timer's slack.
    if (deadline <= now()) {
      auto timer = timers_.top().timer;
      timers_.pop();
      lock.unlock();
      fireTimer(timer);
      return true;
    }
    // The wait ends at the deadline, or earlier when post, armTimer or quit notifies, so a newly
    // armed earlier timer or a post is picked up at once.
    wake_.wait_until(lock, start_ + deadline);
  }
}

}  // namespace vantrel
