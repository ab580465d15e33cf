#pragma once

#include <functional>

#include "shared/listener_list.h"

namespace vantrel {

// Synchronous change notification: listeners run in registration order inside the call that
// changed the state. A listener removed or added during a notification takes effect from the next
// one. After dispose() nothing is notified and nothing can be added.
class ChangeNotifier {
 public:
  using Listener = std::function<void()>;

  ChangeNotifier() = default;
  virtual ~ChangeNotifier() = default;
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  [[nodiscard]] ListenerSubscription subscribe(Listener listener) {
    return listeners_.add(std::move(listener));
  }

  bool hasListeners() const { return !listeners_.empty(); }
  bool isNotifierDisposed() const { return listeners_.isClosed(); }

 protected:
  // A listener that throws is reported to the error report and the others still run.
  void notifyListeners() { listeners_.notify("while notifying listeners"); }
  void disposeNotifier() { listeners_.close(); }

 private:
  ListenerList<> listeners_;
};

}  // namespace vantrel
