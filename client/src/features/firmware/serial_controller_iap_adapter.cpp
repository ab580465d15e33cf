/*
 * Implements the bootloader link by forwarding both calls, unchanged, to the shared serial
 * connection controller, which the adapter keeps alive.
 */
#include "features/firmware/serial_controller_iap_adapter.h"

#include <utility>

namespace vantrel {

SerialControllerIapAdapter::SerialControllerIapAdapter(
    std::shared_ptr<SerialConnectionController> controller)
    : controller_(std::move(controller)) {}

Task<void> SerialControllerIapAdapter::writeBytes(Bytes bytes) {
  return controller_->writeBytes(std::move(bytes));
}

ListenerSubscription SerialControllerIapAdapter::subscribeBytes(BytesListener listener) {
  return controller_->subscribeBytes(std::move(listener));
}

}  // namespace vantrel
