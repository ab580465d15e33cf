/*
 * Implements the shared scheduler machinery on top of the concrete now, post and armTimer. Timers
 * are shared TimerState records: handles cancel them by clearing active and the callback, and
 * fireTimer re-arms or retires them. Microtasks wait in a deque that is drained after every
 * callback. Spawned tasks run as detached coroutines that register their frame address, so the
 * scheduler can destroy any that are still suspended. runningDepth_ tells queueMicrotask whether a
 * drain is already coming.
 */
#include "shared/async/scheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "shared/error_report.h"

namespace vantrel {

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    // The timer this handle owned is cancelled first, so assignment never leaves a timer running
    // with no handle.
    cancel();
    state_ = std::move(other.state_);
  }
  return *this;
}

void TimerHandle::cancel() {
  if (!state_) return;
  // The handle gives up its state even when the timer has already ended, so a second cancel
  // returns at the first check.
  auto state = std::move(state_);
  if (!state->active) return;
  state->active = false;
  state->callback = nullptr;
  // onCancel is moved out before it is called, so it runs at most once.
  if (auto onCancel = std::move(state->onCancel)) onCancel();
}

// The coroutine behind `spawn`: it registers its frame with the scheduler when it is created and
// unregisters when the frame goes away, whether it ended or the scheduler destroyed it.
struct SpawnedTaskAccess {
  struct Detached {
    struct promise_type {
      Scheduler& scheduler;
      // The promise constructor mirrors the coroutine's parameters; it keeps only the scheduler.
      promise_type(Scheduler& owner, Task<void>&, std::string&) : scheduler(owner) {}
      ~promise_type() {
        scheduler.spawned_.erase(
            std::coroutine_handle<promise_type>::from_promise(*this).address());
      }
      Detached get_return_object() {
        // The frame is registered before the body runs, because initial_suspend never suspends.
        // The destructor erases the same address whether the body finished or destroySpawnedTasks
        // destroyed the frame.
        scheduler.spawned_.insert(
            std::coroutine_handle<promise_type>::from_promise(*this).address());
        return {};
      }
      std::suspend_never initial_suspend() const noexcept { return {}; }
      std::suspend_never final_suspend() const noexcept { return {}; }
      void return_void() const noexcept {}
      void unhandled_exception() const noexcept { std::terminate(); }
    };
  };

  // The scheduler parameter exists only for the promise constructor.
  static Detached run(Scheduler& /*owner*/, Task<void> task, std::string context) {
    try {
      co_await std::move(task);
    } catch (...) {
      reportError(std::current_exception(), context);
    }
  }
};

Scheduler::~Scheduler() = default;

TimerHandle Scheduler::startTimer(Duration delay, Callback callback) {
  // A negative delay is clamped: startTimer(-5ms) fires at now(), as soon as the scheduler can.
  return startTimerAt(now() + (delay < Duration::zero() ? Duration::zero() : delay),
                      std::move(callback));
}

TimerHandle Scheduler::startTimerAt(TimePoint deadline, Callback callback, Duration slack) {
  auto timer = std::make_shared<detail::TimerState>();
  timer->callback = std::move(callback);
  timer->deadline = deadline;
  timer->slack = std::max(slack, Duration::zero());
  armTimer(timer);
  return TimerHandle(timer);
}

TimerHandle Scheduler::startPeriodicTimer(Duration interval, Callback callback) {
  auto timer = std::make_shared<detail::TimerState>();
  timer->callback = std::move(callback);
  timer->periodic = true;
  // The interval is at least one microsecond, so each re-arm moves the deadline strictly forward.
  timer->interval = interval < Duration(1) ? Duration(1) : interval;
  // The first firing comes one interval from now. Each re-arm adds the interval to the previous
  // deadline, so with 100ms the n-th firing is at start + n * 100ms, however late the callbacks
  // ran.
  timer->deadline = now() + timer->interval;
  armTimer(timer);
  return TimerHandle(timer);
}

void Scheduler::queueMicrotask(Callback callback) {
  // Inside a callback or drain the depth is above zero and no post is needed, since runCallback
  // drains after the callback and drainMicrotasks loops until the deque is empty.
  const bool needsWake = runningDepth_ == 0 && microtasks_.empty();
  microtasks_.push_back(std::move(callback));
  // An empty posted callback is enough: every callback the scheduler runs ends in a drain. Only
  // the first microtask queued from outside posts; later ones ride on the same drain.
  if (needsWake) post([] {});
}

void Scheduler::spawn(Task<void> task, std::string context) {
  SpawnedTaskAccess::run(*this, std::move(task), std::move(context));
}

void Scheduler::runCallback(const Callback& callback) {
  // The raised depth keeps microtasks queued by the callback from posting a wake-up.
  ++runningDepth_;
  try {
    callback();
  } catch (...) {
    reportError(std::current_exception(), "in a scheduled callback");
  }
  // The depth is lowered before draining; drainMicrotasks raises it again itself.
  --runningDepth_;
  drainMicrotasks();
}

void Scheduler::fireTimer(const std::shared_ptr<detail::TimerState>& timer) {
  if (!timer->active) return;
  // Copied: the callback may cancel its own timer, which releases the stored function.
  Callback callback = timer->callback;
  if (timer->periodic) {
    // A periodic timer is re-armed before its callback runs, so a callback that cancels it still
    // finds it active and stops it. armTimer adds a new queue entry for the same state.
    timer->deadline += timer->interval;
    armTimer(timer);
  } else {
    // A one-shot timer is marked inactive and its functions are released before the call, so
    // isActive is false inside the callback and a cancel from there runs no onCancel.
    timer->active = false;
    timer->callback = nullptr;
    timer->onCancel = nullptr;
  }
  runCallback(callback);
}

void Scheduler::drainMicrotasks() {
  ++runningDepth_;
  // The loop runs until the deque is empty, so microtasks queued by microtasks run in the same
  // drain, in FIFO order.
  while (!microtasks_.empty()) {
    Callback next = std::move(microtasks_.front());
    microtasks_.pop_front();
    try {
      next();
    } catch (...) {
      reportError(std::current_exception(), "in a microtask");
    }
  }
  --runningDepth_;
}

void Scheduler::destroySpawnedTasks() {
  // Destroying a frame runs its promise destructor, which erases it from spawned_. Each pass
  // therefore takes the new first element, and the loop ends when the set is empty.
  while (!spawned_.empty()) {
    std::coroutine_handle<>::from_address(*spawned_.begin()).destroy();
  }
  // Microtasks still queued are dropped without running.
  microtasks_.clear();
}

}  // namespace vantrel
