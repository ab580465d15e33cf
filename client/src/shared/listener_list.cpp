/*
 * Defines ListenerSubscription's move assignment and cancel.
 */
#include "shared/listener_list.h"

namespace vantrel {

ListenerSubscription& ListenerSubscription::operator=(ListenerSubscription&& other) noexcept {
  if (this != &other) {
    // The subscription being overwritten gives up its own listener first.
    cancel();
    registry_ = std::move(other.registry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ListenerSubscription::cancel() {
  if (auto registry = registry_.lock()) registry->remove(id_);
  registry_.reset();
}

}  // namespace vantrel
