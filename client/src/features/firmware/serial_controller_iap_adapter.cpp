#include "features/firmware/serial_controller_iap_adapter.h"

#include <utility>

namespace vantrel {

SerialControllerIapAdapter::SerialControllerIapAdapter(
    std::shared_ptr<SerialConnectionController> controller)
    : controller_(std::move(controller)) {}

Task<void> SerialControllerIapAdapter::writeBytes(Bytes bytes) {
  return controller_->writeBytes(std::move(bytes));
}

IapSerialAdapter::ListenerId SerialControllerIapAdapter::addBytesListener(BytesListener listener) {
  return controller_->addBytesListener(std::move(listener));
}

void SerialControllerIapAdapter::removeBytesListener(ListenerId id) {
  controller_->removeBytesListener(id);
}

}  // namespace vantrel
