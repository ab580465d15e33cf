/*
 * Keeps a notifier's listeners in a registry shared with the subscriptions it hands out, so a
 * subscription can remove its entry by id and a notification can hold the registry while listeners
 * run. Listeners are called from a copy of the entry list, so adds and removals during a
 * notification apply from the next one. A listener's exception goes to the error report and the
 * rest still run. Once disposed, the registry drops its entries and refuses new ones.
 */
#include "shared/change_notifier.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "shared/error_report.h"

namespace vantrel {

struct ListenerSubscription::Registry {
  struct Entry {
    std::uint64_t id;
    // Shared so that a notification in progress keeps the function alive after its removal.
    std::shared_ptr<ChangeNotifier::Listener> listener;
  };
  std::vector<Entry> entries;
  // Ids start at 1, so 0 is left for "no registration", which addListener returns once disposed.
  std::uint64_t nextId = 1;
  bool disposed = false;

  // Ids are unique, so at most one entry goes; an unknown id, such as 0, changes nothing.
  void remove(std::uint64_t id) {
    auto it = std::find_if(entries.begin(), entries.end(), [id](auto& e) { return e.id == id; });
    if (it != entries.end()) entries.erase(it);
  }
};

ListenerSubscription& ListenerSubscription::operator=(ListenerSubscription&& other) noexcept {
  if (this != &other) {
    cancel();
    registry_ = std::move(other.registry_);
    // The moved-from subscription is left with id 0 and an empty registry, so its own cancel does
    // nothing.
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ListenerSubscription::cancel() {
  // lock() fails once the notifier and its registry are gone, and then there is nothing left to
  // remove.
  if (auto registry = registry_.lock()) registry->remove(id_);
  registry_.reset();
}

ChangeNotifier::ChangeNotifier() : registry_(std::make_shared<ListenerSubscription::Registry>()) {}

ChangeNotifier::~ChangeNotifier() = default;

ChangeNotifier::ListenerId ChangeNotifier::addListener(Listener listener) {
  if (registry_->disposed) return 0;
  const auto id = registry_->nextId++;
  registry_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
  return id;
}

void ChangeNotifier::removeListener(ListenerId id) {
  registry_->remove(id);
}

ListenerSubscription ChangeNotifier::subscribe(Listener listener) {
  const auto id = addListener(std::move(listener));
  return ListenerSubscription(registry_, id);
}

bool ChangeNotifier::hasListeners() const {
  return !registry_->entries.empty();
}

bool ChangeNotifier::isNotifierDisposed() const {
  return registry_->disposed;
}

void ChangeNotifier::notifyListeners() {
  if (registry_->disposed) return;
  // The registry may go away inside a listener (the notifier destroyed); keep it for the loop.
  auto registry = registry_;
  // Copying the entries shares each listener, so one removed during the loop still runs in this
  // pass.
  const auto snapshot = registry->entries;
  for (const auto& entry : snapshot) {
    try {
      (*entry.listener)();
    } catch (...) {
      reportError(std::current_exception(), "while notifying listeners");
    }
  }
}

void ChangeNotifier::disposeNotifier() {
  registry_->disposed = true;
  registry_->entries.clear();
}

}  // namespace vantrel
