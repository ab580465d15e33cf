#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "shared/async/resume_slot.h"
#include "shared/async/scheduler.h"

namespace vantrel {

// The error of a Completer whose every copy went away before it was completed: its waiters fail
// with it instead of waiting for ever.
class BrokenPromise : public std::logic_error {
 public:
  BrokenPromise() : std::logic_error("Completer dropped before it was completed") {}
};

// A one-shot promise: the producer completes it once with a value or an error; any number of
// coroutines await it. Completing never resumes a waiter inside the call: each waiter is queued
// as a microtask. A second completion is a no-op that reports false. Copies share one state;
// when the last copy goes without completing, the waiters fail with BrokenPromise.
//
// Every waiter gets a copy of a copyable value. A move-only value is handed over once: to the
// first waiter that resumes; a later waiter fails with a logic_error (await such a completer from
// one place, or share the value through a std::shared_ptr).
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

  // Shared by the copies of one Completer (waiters hold the state only): its end is the moment
  // nobody can complete the state any more.
  struct Producer {
    explicit Producer(Scheduler& scheduler) : state(std::make_shared<State>(scheduler)) {}
    Producer(const Producer&) = delete;
    Producer& operator=(const Producer&) = delete;
    ~Producer() {
      if (state->completed) return;
      state->error = std::make_exception_ptr(BrokenPromise());
      settle(*state);
    }
    std::shared_ptr<State> state;
  };

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Awaiter(Awaiter&&) noexcept = default;
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    Awaiter& operator=(Awaiter&&) = delete;
    ~Awaiter() {
      if (slot_) slot_->forget();
    }
    bool await_ready() const noexcept { return state_->completed; }
    void await_suspend(std::coroutine_handle<> awaiting) {
      slot_ = detail::ResumeSlot::make(awaiting);
      state_->waiters.push_back(slot_);
    }
    T await_resume() {
      if (state_->error) std::rethrow_exception(state_->error);
      if constexpr (std::is_void_v<T>) {
        return;
      } else if constexpr (std::is_copy_constructible_v<T>) {
        return *state_->value;
      } else {
        if (!state_->value) {
          throw std::logic_error("the move-only value of a Completer was taken by another waiter");
        }
        T value = std::move(*state_->value);
        state_->value.reset();
        return value;
      }
    }

   private:
    std::shared_ptr<State> state_;
    std::shared_ptr<detail::ResumeSlot> slot_;
  };

 public:
  explicit Completer(Scheduler& scheduler) : producer_(std::make_shared<Producer>(scheduler)) {}

  bool isCompleted() const { return state()->completed; }

  bool complete() requires std::is_void_v<T> {
    if (state()->completed) return false;
    state()->value.emplace();
    return settle(*state());
  }

  template <typename U>
  requires(!std::is_void_v<T> && std::is_convertible_v<U&&, Stored>) bool complete(U&& value) {
    if (state()->completed) return false;
    state()->value.emplace(std::forward<U>(value));
    return settle(*state());
  }

  bool completeError(std::exception_ptr error) {
    if (state()->completed) return false;
    state()->error = std::move(error);
    return settle(*state());
  }

  template <typename E>
  bool completeError(E&& error) {
    return completeError(std::make_exception_ptr(std::forward<E>(error)));
  }

  // Runs `callback` (as a microtask) once the completer is completed; at once-queued if it is.
  void whenComplete(std::function<void()> callback) const {
    if (state()->completed) {
      state()->scheduler.queueMicrotask(std::move(callback));
    } else {
      state()->callbacks.push_back(std::move(callback));
    }
  }

  // Awaitable: resumes with the value or rethrows the error. May be awaited by several waiters.
  Awaiter future() const { return Awaiter(state()); }

  // A task that finishes like the completer; convenient where a Task is expected. Like a waiter,
  // it does not count as a copy that could still complete the completer.
  Task<T> wait() const { return waitOn(state()); }

 private:
  static Task<T> waitOn(std::shared_ptr<State> state) {
    if constexpr (std::is_void_v<T>) {
      co_await Awaiter(std::move(state));
    } else {
      co_return co_await Awaiter(std::move(state));
    }
  }

  static bool settle(State& state) {
    state.completed = true;
    for (auto& slot : state.waiters) {
      // A waiter whose frame is gone has nothing to resume.
      if (slot->pending()) state.scheduler.queueMicrotask([slot] { slot->resume(); });
    }
    state.waiters.clear();
    for (auto& callback : state.callbacks) {
      state.scheduler.queueMicrotask(std::move(callback));
    }
    state.callbacks.clear();
    return true;
  }

  const std::shared_ptr<State>& state() const { return producer_->state; }

  std::shared_ptr<Producer> producer_;
};

}  // namespace vantrel
