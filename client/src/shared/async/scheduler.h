#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "shared/async/task.h"
#include "shared/async/time.h"

namespace vantrel {

namespace detail {

struct TimerState {
  std::function<void()> callback;
  TimePoint deadline{};
  // How much later than its deadline the timer may fire (see Scheduler::startTimerAt).
  Duration slack{};
  Duration interval{};
  bool periodic = false;
  bool active = true;
  // Lets a scheduler release its own resources for the timer when it is cancelled.
  std::function<void()> onCancel;
};

}  // namespace detail

// Owns one timer: cancelling or destroying the handle guarantees the callback never runs again.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<detail::TimerState> state) : state_(std::move(state)) {}
  TimerHandle(TimerHandle&& other) noexcept = default;
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { cancel(); }

  void cancel();
  // True until a one-shot timer has fired or the timer is cancelled.
  bool isActive() const { return state_ && state_->active; }

 private:
  std::shared_ptr<detail::TimerState> state_;
};

// The one source of time and deferred work for all application logic. Everything but `post` runs
// on the scheduler's thread. Every callback it runs is followed by draining the microtask queue,
// so coroutine continuations run before the next timer or posted event.
class Scheduler {
 public:
  using Callback = std::function<void()>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  virtual ~Scheduler();

  virtual TimePoint now() const = 0;

  // Runs `callback` on the scheduler's thread soon, in posting order. The only thread-safe call.
  virtual void post(Callback callback) = 0;

  TimerHandle startTimer(Duration delay, Callback callback);
  // Fires at `deadline`. A deadline already past (work that fell due while the scheduler was
  // busy) fires as soon as the scheduler can, in deadline order with the others. With `slack`,
  // a real-time scheduler may fire it up to that much later, together with other work then due:
  // for work whose lateness nobody can see, so that it costs no wake-up of its own.
  TimerHandle startTimerAt(TimePoint deadline, Callback callback, Duration slack = {});
  // Fires every `interval`, the n-th time at start + n * interval.
  TimerHandle startPeriodicTimer(Duration interval, Callback callback);

  // Queues `callback` to run after the current callback. Queued from outside the scheduler's own
  // callbacks (a widget's signal, a dialog's answer), it wakes the scheduler, which drains it soon:
  // nothing else needs to happen for it to run.
  void queueMicrotask(Callback callback);

  // Runs `task` without anyone awaiting it: it starts at once and the scheduler owns it until it
  // ends. An exception that escapes it goes to the error report with `context`.
  void spawn(Task<void> task, std::string context = "in a spawned task");
  std::size_t spawnedTaskCount() const { return spawned_.size(); }

 protected:
  virtual void armTimer(const std::shared_ptr<detail::TimerState>& timer) = 0;

  // Runs one callback, reporting what escapes it, then drains the microtask queue.
  void runCallback(const Callback& callback);
  // Fires a due timer: re-arms a periodic one, then runs its callback as above.
  void fireTimer(const std::shared_ptr<detail::TimerState>& timer);
  void drainMicrotasks();
  // Destroys every spawned task still suspended. Called by the concrete scheduler's destructor
  // while its own state is still alive.
  void destroySpawnedTasks();

 private:
  friend struct SpawnedTaskAccess;
  // Depth of callbacks and drains of this scheduler now running; a microtask queued at depth 0
  // came from outside and needs a wake-up.
  int runningDepth_ = 0;
  std::deque<Callback> microtasks_;
  std::unordered_set<void*> spawned_;
};

}  // namespace vantrel
