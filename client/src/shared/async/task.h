#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vantrel {

template <typename T = void>
class Task;

namespace detail {

// Awaiting or reading a Task that has no coroutine (default-made or moved from), or reading the
// result of one that has not ended, is a programming error; it fails loudly instead of touching
// a frame that is not there.
[[noreturn]] inline void failTaskMisuse(const char* what) {
  throw std::logic_error(what);
}

struct TaskPromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
      std::coroutine_handle<> next = self.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
  std::optional<T> value;

  Task<T> get_return_object() noexcept;
  template <typename U>
  requires std::is_convertible_v<U&&, T>
  void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
  T takeResult() {
    if (exception) std::rethrow_exception(exception);
    return std::move(*value);
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
  void takeResult() const {
    if (exception) std::rethrow_exception(exception);
  }
};

}  // namespace detail

// A lazily started, move-only coroutine result holding a value or an exception. Awaiting it runs
// it and rethrows its exception. Dropping a Task destroys its coroutine frame wherever it is
// suspended; every awaiter of this runtime unregisters itself when its frame goes away.
template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  // A started task stays started when moved: resuming it again would wake it from whatever it
  // is waiting for.
  Task(Task&& other) noexcept
      : handle_(std::exchange(other.handle_, {})), started_(std::exchange(other.started_, false)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
      started_ = std::exchange(other.started_, false);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }

  // Runs the coroutine up to its first suspension without anyone awaiting it. For the top of a
  // call chain (tests, event handlers); the Task object keeps owning the frame.
  void start() {
    if (handle_ && !started_) {
      started_ = true;
      handle_.resume();
    }
  }
  bool isReady() const { return handle_ && handle_.done(); }

  // The result of a finished task; rethrows its exception.
  decltype(auto) result() {
    if (!handle_) detail::failTaskMisuse("Task::result() of a task without a coroutine");
    if (!handle_.done()) detail::failTaskMisuse("Task::result() before the task ended");
    return handle_.promise().takeResult();
  }

  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle handle;
      bool alreadyRunning;
      bool await_ready() const noexcept { return !handle || handle.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle.promise().continuation = awaiting;
        // A task started earlier resumes its awaiter when it ends; only a fresh one is run here.
        return alreadyRunning ? std::noop_coroutine() : std::coroutine_handle<>(handle);
      }
      decltype(auto) await_resume() {
        if (!handle) detail::failTaskMisuse("co_await on a task without a coroutine");
        return handle.promise().takeResult();
      }
    };
    const bool alreadyRunning = std::exchange(started_, true);
    return Awaiter{handle_, alreadyRunning};
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
  bool started_ = false;
};

namespace detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace vantrel
