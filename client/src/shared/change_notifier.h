#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel {

class ChangeNotifier;

// Keeps one listener registered while it lives. Safe to outlive the notifier.
class ListenerSubscription {
 public:
  ListenerSubscription() = default;
  ListenerSubscription(ListenerSubscription&&) noexcept = default;
  ListenerSubscription& operator=(ListenerSubscription&& other) noexcept;
  ListenerSubscription(const ListenerSubscription&) = delete;
  ListenerSubscription& operator=(const ListenerSubscription&) = delete;
  ~ListenerSubscription() { cancel(); }

  void cancel();

 private:
  friend class ChangeNotifier;
  struct Registry;
  ListenerSubscription(std::weak_ptr<Registry> registry, std::uint64_t id)
      : registry_(std::move(registry)), id_(id) {}
  std::weak_ptr<Registry> registry_;
  std::uint64_t id_ = 0;
};

// Synchronous change notification: listeners run in registration order inside the call that
// changed the state. A listener removed or added during a notification takes effect from the next
// one. After dispose() nothing is notified and nothing can be added.
class ChangeNotifier {
 public:
  using Listener = std::function<void()>;
  using ListenerId = std::uint64_t;

  ChangeNotifier();
  virtual ~ChangeNotifier();
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  ListenerId addListener(Listener listener);
  // Removes the registration with this id; nothing when there is none.
  void removeListener(ListenerId id);
  [[nodiscard]] ListenerSubscription subscribe(Listener listener);

  bool hasListeners() const;
  bool isNotifierDisposed() const;

 protected:
  // A listener that throws is reported to the error report and the others still run.
  void notifyListeners();
  void disposeNotifier();

 private:
  std::shared_ptr<ListenerSubscription::Registry> registry_;
};

}  // namespace vantrel
