#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

#include "shared/async/completer.h"
#include "shared/async/resume_slot.h"
#include "shared/async/scheduler.h"
#include "shared/errors.h"

namespace vantrel {

// Awaitable pause of `duration` on the scheduler's clock. Dropping the waiting coroutine cancels
// the timer.
inline auto delay(Scheduler& scheduler, Duration duration) {
  struct Awaiter {
    Scheduler& scheduler;
    Duration duration;
    TimerHandle timer;
    std::shared_ptr<detail::ResumeSlot> slot;
    ~Awaiter() {
      if (slot) slot->forget();
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
      slot = detail::ResumeSlot::make(awaiting);
      timer = scheduler.startTimer(duration, [slot = slot] { slot->resume(); });
    }
    void await_resume() const noexcept {}
  };
  return Awaiter{scheduler, duration, {}, {}};
}

// Starts `task` as scheduler-owned work and returns a completer that finishes like it. The work
// runs on even when nobody awaits the completer any more.
template <typename T>
Completer<T> startShared(Scheduler& scheduler, Task<T> task) {
  Completer<T> completer(scheduler);
  scheduler.spawn(
      [](Task<T> work, Completer<T> done) -> Task<void> {
        try {
          if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            done.complete();
          } else {
            done.complete(co_await std::move(work));
          }
        } catch (...) {
          done.completeError(std::current_exception());
        }
      }(std::move(task), completer),
      "in shared work");
  return completer;
}

// Waits for `task` at most `limit`; then fails with a TimeoutError carrying `message`. The task
// itself goes on; its late result is dropped.
template <typename T>
Task<T> withTimeout(Scheduler& scheduler, Task<T> task, Duration limit,
                    std::string message = "Future not completed") {
  Completer<T> result = startShared(scheduler, std::move(task));
  TimerHandle timer = scheduler.startTimer(
      limit, [result, message]() mutable { result.completeError(TimeoutError(message)); });
  if constexpr (std::is_void_v<T>) {
    co_await result.future();
  } else {
    co_return co_await result.future();
  }
}

// Waits until the first of two completers is completed and returns its index (0 or 1). It never
// fails: the caller awaits the winner (or the other one) to get its value or error. The
// completers are taken by value (copies share their state): the task may run after the
// arguments it was made with are gone.
template <typename A, typename B>
Task<std::size_t> firstOf(Scheduler& scheduler, Completer<A> first, Completer<B> second) {
  if (first.isCompleted()) co_return 0;
  if (second.isCompleted()) co_return 1;
  Completer<std::size_t> winner(scheduler);
  first.whenComplete([winner]() mutable { winner.complete(std::size_t{0}); });
  second.whenComplete([winner]() mutable { winner.complete(std::size_t{1}); });
  co_return co_await winner.future();
}

}  // namespace vantrel
