#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/error_report.h"

namespace vantrel {

namespace detail {

// What a subscription needs of the list it is registered with.
class ListenerRegistry {
 public:
  virtual ~ListenerRegistry() = default;
  virtual void remove(std::uint64_t id) = 0;
};

}  // namespace detail

// Keeps one listener registered while it lives. Safe to outlive the list it is registered with.
class [[nodiscard]] ListenerSubscription {
 public:
  ListenerSubscription() = default;
  ListenerSubscription(std::weak_ptr<detail::ListenerRegistry> registry, std::uint64_t id)
      : registry_(std::move(registry)), id_(id) {}
  ListenerSubscription(ListenerSubscription&& other) noexcept
      : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}
  ListenerSubscription& operator=(ListenerSubscription&& other) noexcept;
  ListenerSubscription(const ListenerSubscription&) = delete;
  ListenerSubscription& operator=(const ListenerSubscription&) = delete;
  ~ListenerSubscription() { cancel(); }

  void cancel();

 private:
  std::weak_ptr<detail::ListenerRegistry> registry_;
  std::uint64_t id_ = 0;
};

// Listeners called synchronously in registration order; the same function added twice is called
// twice. A listener added or removed during a notification takes effect from the next one. A
// listener that throws is reported to the error report and the others still run. After close()
// nothing is notified and nothing can be added.
template <typename... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  ListenerSubscription add(Listener listener) {
    if (registry_->closed) return {};
    const std::uint64_t id = registry_->nextId++;
    registry_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return ListenerSubscription(registry_, id);
  }

  // `context` names the notification in the error report ("while notifying listeners").
  void notify(std::string_view context, Args... args) {
    if (registry_->entries.empty()) return;
    // The list may go away inside a listener (its owner destroyed): the loop keeps what it needs.
    const std::vector<Entry> snapshot = registry_->entries;
    for (const Entry& entry : snapshot) {
      try {
        (*entry.listener)(args...);
      } catch (...) {
        reportError(std::current_exception(), context);
      }
    }
  }

  std::size_t size() const { return registry_->entries.size(); }
  bool empty() const { return registry_->entries.empty(); }
  bool isClosed() const { return registry_->closed; }

  void close() {
    registry_->closed = true;
    registry_->entries.clear();
  }

 private:
  struct Entry {
    std::uint64_t id;
    // Shared so that a notification in progress keeps the function alive after its removal.
    std::shared_ptr<Listener> listener;
  };
  struct Registry : detail::ListenerRegistry {
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    bool closed = false;
    void remove(std::uint64_t id) override {
      std::erase_if(entries, [id](const Entry& entry) { return entry.id == id; });
    }
  };

  std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

}  // namespace vantrel
