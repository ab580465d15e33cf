#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <queue>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared/async/scheduler.h"

namespace vantrel {

// The scheduler as a plain event loop on the thread that calls `run`, for programs without a UI
// toolkit: real monotonic time, timers, and callbacks posted from any thread, which wake the
// loop at once.
class EventLoopScheduler final : public Scheduler {
 public:
  EventLoopScheduler();
  // Destroys every coroutine still suspended on it.
  ~EventLoopScheduler() override;

  TimePoint now() const override;
  void post(Callback callback) override;

  // Runs posted callbacks and due timers, waiting in between, until `quit` is called.
  void run();
  // Makes `run` return once the callback now running has finished. May be called from any thread.
  void quit();

  // Runs the loop until `task` has ended (a `quit` meanwhile does not stop it); returns its
  // result or rethrows its exception.
  template <typename T>
  T runUntilDone(Task<T> task);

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

  // The next posted callback, or else the earliest due timer, waiting for either as long as
  // needed; nothing when `quit` was called.
  bool runNext();

  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Callback> posted_;                                   // guarded by mutex_
  std::priority_queue<Entry, std::vector<Entry>, Later> timers_;  // guarded by mutex_
  std::uint64_t nextSequence_ = 0;                                // guarded by mutex_
  bool quitRequested_ = false;                                    // guarded by mutex_
};

template <typename T>
T EventLoopScheduler::runUntilDone(Task<T> task) {
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
  std::exception_ptr failure;
  bool finished = false;
  auto watch = [&]() -> Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        result.emplace(true);
      } else {
        result.emplace(co_await std::move(task));
      }
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
    quit();
  };
  spawn(watch(), "while running a task to its end");
  while (!finished)
    run();
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace vantrel
