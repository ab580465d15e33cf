/*
 * Implements a manually driven scheduler whose clock moves only in advanceBy. runUntilIdle runs
 * microtasks, posted callbacks and timers due at the current time until none is left. advanceBy
 * steps the clock from timer to timer up to the target. Posts may arrive from other threads under
 * postMutex_; everything else runs on the driving thread.
 */
#include "shared/async/virtual_scheduler.h"

#include <algorithm>
#include <utility>

namespace vantrel {

VirtualScheduler::~VirtualScheduler() {
  destroySpawnedTasks();
}

void VirtualScheduler::post(Callback callback) {
  {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(callback));
  }
  // notify_all wakes any thread blocked in waitForPost.
  postArrived_.notify_all();
}

void VirtualScheduler::armTimer(const std::shared_ptr<detail::TimerState>& timer) {
  timers_.push(Entry{timer->deadline, nextSequence_++, timer});
}

void VirtualScheduler::dropCancelledHead() {
  while (!timers_.empty() && !timers_.top().timer->active)
    timers_.pop();
}

// One callback is taken under the lock and run after the lock is released, so the callback can
// post again without deadlock.
bool VirtualScheduler::runOnePosted() {
  Callback next;
  {
    std::lock_guard lock(postMutex_);
    if (posted_.empty()) return false;
    next = std::move(posted_.front());
    posted_.pop_front();
  }
  runCallback(next);
  return true;
}

void VirtualScheduler::runUntilIdle() {
  for (;;) {
    drainMicrotasks();
    if (runOnePosted()) continue;
    dropCancelledHead();
    // With late_ set, due timers fire only during a pass. A pass starts once some active timer's
    // deadline plus slack has been reached, and then every timer due by now fires. For example,
    // timer A due at 10ms with 20ms slack and timer B due at 25ms without slack both fire at 25ms.
    if (late_ && passAt_ != now_) {
      const std::optional<TimePoint> wake = nextWake();
      if (wake && *wake <= now_) passAt_ = now_;
    }
    if (!timers_.empty() && timers_.top().deadline <= now_ && (!late_ || passAt_ == now_)) {
      auto timer = timers_.top().timer;
      timers_.pop();
      fireTimer(timer);
      continue;
    }
    return;
  }
}

void VirtualScheduler::advanceBy(Duration duration) {
  const TimePoint target = now_ + duration;
  // In late mode the clock jumps to each next wake time (deadline plus slack) rather than to
  // deadlines, and marks a pass there. max keeps the clock from moving backwards when a wake time
  // is already past.
  while (late_) {
    runUntilIdle();
    const std::optional<TimePoint> wake = nextWake();
    if (!wake || *wake > target) break;
    now_ = std::max(now_, *wake);
    passAt_ = now_;
  }
  // In normal mode the clock is set to each timer's exact deadline before it fires, in deadline
  // order and then arming order.
  while (!late_) {
    runUntilIdle();
    dropCancelledHead();
    if (timers_.empty() || timers_.top().deadline > target) break;
    auto entry = timers_.top();
    timers_.pop();
    now_ = entry.deadline;
    fireTimer(entry.timer);
  }
  // The clock ends on the target even when no timer falls there, and the final runUntilIdle runs
  // the work due exactly at the target.
  now_ = target;
  runUntilIdle();
}

std::size_t VirtualScheduler::activeTimerCount() const {
  // The heap is copied to scan it, because a priority_queue can only be read from the top.
  // Cancelled entries still in the heap are skipped.
  auto copy = timers_;
  std::size_t count = 0;
  for (; !copy.empty(); copy.pop()) {
    if (copy.top().timer->active) ++count;
  }
  return count;
}

std::optional<TimePoint> VirtualScheduler::nextDeadline() const {
  auto copy = timers_;
  for (; !copy.empty(); copy.pop()) {
    if (copy.top().timer->active) return copy.top().deadline;
  }
  return std::nullopt;
}

std::optional<TimePoint> VirtualScheduler::nextWake() const {
  std::optional<TimePoint> wake;
  for (auto copy = timers_; !copy.empty(); copy.pop()) {
    const detail::TimerState& timer = *copy.top().timer;
    if (!timer.active) continue;
    const TimePoint latest = copy.top().deadline + timer.slack;
    if (!wake || latest < *wake) wake = latest;
  }
  return wake;
}

bool VirtualScheduler::waitForPost(std::chrono::milliseconds wallLimit) {
  std::unique_lock lock(postMutex_);
  // Waits on the wall clock, up to wallLimit, for a post from another thread. It returns whether
  // one is queued and runs nothing.
  return postArrived_.wait_for(lock, wallLimit, [this] { return !posted_.empty(); });
}

}  // namespace vantrel
