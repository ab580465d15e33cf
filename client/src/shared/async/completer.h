#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "shared/async/resume_slot.h"
#include "shared/async/scheduler.h"

namespace vantrel {

// A one-shot promise: the producer completes it once with a value or an error; any number of
// coroutines await it. Completing never resumes a waiter inside the call: each waiter is queued
// as a microtask. A second completion is a no-op that reports false. Copies share one state.
template <typename T = void>
class Completer {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  struct State {
    explicit State(Scheduler& owner) : scheduler(owner) {}
    Scheduler& scheduler;
    bool completed = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<std::shared_ptr<detail::ResumeSlot>> waiters;
    std::vector<std::function<void()>> callbacks;
  };

 public:
  explicit Completer(Scheduler& scheduler) : state_(std::make_shared<State>(scheduler)) {}

  bool isCompleted() const { return state_->completed; }

  bool complete() requires std::is_void_v<T> {
    if (state_->completed) return false;
    state_->value.emplace();
    return settle();
  }

  template <typename U>
  requires(!std::is_void_v<T> && std::is_convertible_v<U&&, Stored>) bool complete(U&& value) {
    if (state_->completed) return false;
    state_->value.emplace(std::forward<U>(value));
    return settle();
  }

  bool completeError(std::exception_ptr error) {
    if (state_->completed) return false;
    state_->error = std::move(error);
    return settle();
  }

  template <typename E>
  bool completeError(E&& error) {
    return completeError(std::make_exception_ptr(std::forward<E>(error)));
  }

  // Runs `callback` (as a microtask) once the completer is completed; at once-queued if it is.
  void whenComplete(std::function<void()> callback) const {
    if (state_->completed) {
      state_->scheduler.queueMicrotask(std::move(callback));
    } else {
      state_->callbacks.push_back(std::move(callback));
    }
  }

  // Awaitable: resumes with the value or rethrows the error. May be awaited by several waiters.
  auto future() const {
    struct Awaiter {
      std::shared_ptr<State> state;
      std::shared_ptr<detail::ResumeSlot> slot;
      Awaiter(std::shared_ptr<State> s) : state(std::move(s)) {}
      Awaiter(Awaiter&&) noexcept = default;
      ~Awaiter() {
        if (slot) slot->forget();
      }
      bool await_ready() const noexcept { return state->completed; }
      void await_suspend(std::coroutine_handle<> awaiting) {
        slot = detail::ResumeSlot::make(awaiting);
        state->waiters.push_back(slot);
      }
      T await_resume() {
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return *state->value;
      }
    };
    return Awaiter{state_};
  }

  // A task that finishes like the completer; convenient where a Task is expected.
  Task<T> wait() const { return waitOn(*this); }

 private:
  static Task<T> waitOn(Completer self) {
    if constexpr (std::is_void_v<T>) {
      co_await self.future();
    } else {
      co_return co_await self.future();
    }
  }

  bool settle() {
    state_->completed = true;
    for (auto& slot : state_->waiters) {
      state_->scheduler.queueMicrotask([slot] { slot->resume(); });
    }
    state_->waiters.clear();
    for (auto& callback : state_->callbacks) {
      state_->scheduler.queueMicrotask(std::move(callback));
    }
    state_->callbacks.clear();
    return true;
  }

  std::shared_ptr<State> state_;
};

}  // namespace vantrel
