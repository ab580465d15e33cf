#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <queue>
#include <vector>

#include "shared/async/scheduler.h"

namespace vantrel {

// A scheduler for tests: time starts at 0 and moves only when the test says so.
class VirtualScheduler final : public Scheduler {
 public:
  VirtualScheduler() = default;
  // Destroys every coroutine still suspended on it.
  ~VirtualScheduler() override;

  TimePoint now() const override { return now_; }
  void post(Callback callback) override;

  // Runs everything that falls due within `duration`, in deadline order (FIFO among equal
  // deadlines), setting the clock to each deadline before running it; ends at now + duration.
  void advanceBy(Duration duration);
  // Runs what is ready now: microtasks, posted callbacks and timers due at the current time.
  void runUntilIdle();

  // From now on fires every timer with slack as late as it allows, as a busy real-time loop may:
  // at its deadline plus its slack, or before that in a pass that runs for another timer. A pass
  // runs every timer due by its moment in deadline order, the clock standing at that moment.
  void fireTimersAsLateAsAllowed() { late_ = true; }

  // Timers that are armed and not cancelled.
  std::size_t activeTimerCount() const;
  std::optional<TimePoint> nextDeadline() const;

  // Blocks until another thread posts work or `wallLimit` passes; true when work arrived. Only for
  // tests whose peer is real I/O on another thread.
  bool waitForPost(std::chrono::milliseconds wallLimit);

 protected:
  void armTimer(const std::shared_ptr<detail::TimerState>& timer) override;

 private:
  struct Entry {
    TimePoint deadline;
    std::uint64_t sequence;
    std::shared_ptr<detail::TimerState> timer;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
    }
  };

  bool runOnePosted();
  void dropCancelledHead();
  // The first moment by which an active timer must have fired, when timers fire as late as
  // allowed.
  std::optional<TimePoint> nextWake() const;

  TimePoint now_{};
  std::uint64_t nextSequence_ = 0;
  std::priority_queue<Entry, std::vector<Entry>, Later> timers_;
  bool late_ = false;
  // The moment of the pass now running, while timers fire as late as allowed.
  std::optional<TimePoint> passAt_;

  mutable std::mutex postMutex_;
  std::condition_variable postArrived_;
  std::deque<Callback> posted_;
};

}  // namespace vantrel
